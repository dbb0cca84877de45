/*
 * Keeps a factory and at most one window per LastingWindow, created on demand and deleted
 * together, beside the start-up hooks and two column helpers.
 */
#include "board/lastingwindows.h"

#include <QWidget>

#include <array>

namespace {

struct Entry {
    LastingWindowFactory factory = nullptr;
    QWidget* window = nullptr;
};

std::array<Entry, LastingWindowCount>& entries() {
    // Built on first use, so factories can be registered even during static initialisation.
    static std::array<Entry, LastingWindowCount> table;
    return table;
}

Entry& entryOf(LastingWindow window) {
    return entries()[static_cast<std::size_t>(window)];
}

} // namespace

void SetLastingWindowFactory(LastingWindow window, LastingWindowFactory factory) {
    entryOf(window).factory = factory;
}

LastingWindowFactory LastingWindowFactoryOf(LastingWindow window) {
    return entryOf(window).factory;
}

QWidget* LastingWindowOf(LastingWindow window) {
    return entryOf(window).window;
}

QWidget* CreateLastingWindow(LastingWindow window) {
    Entry& entry = entryOf(window);
    // Without a factory the result is null, and a later call tries again.
    if (!entry.window && entry.factory) entry.window = entry.factory();
    return entry.window;
}

// The factories stay registered, so a window can be created again afterwards.
void DestroyLastingWindows() {
    // Last created first: the chat window refers to the lobby's records.
    for (auto entry = entries().rbegin(); entry != entries().rend(); ++entry) {
        delete entry->window;
        entry->window = nullptr;
    }
}

StartupSteps& StartupHooks() {
    static StartupSteps steps;
    return steps;
}

void WidenLobbyPlayerColumns(int* Widths, int Count, int ScreenWidth) {
    constexpr std::array<int, 6> wide = {101, 48, 41, 62, 21, 34};
    // Once widened, the first column is 101 instead of 86, so a second call changes nothing.
    if (Count < 1 || Widths[0] != 86 || ScreenWidth <= 640) return;
    for (int i = 0; i < Count && i < 6; ++i)
        Widths[i] = wide[static_cast<std::size_t>(i)];
}

int SortedColumnForChoice(bool Chat, int Item) {
    constexpr std::array<int, 7> chat = {1, 2, 3, 6, 4, 5, 0};
    constexpr std::array<int, 7> lobby = {1, 2, 3, 4, 5, 6, 0};
    // Item 3 gives column 6 in the chat but 4 in the lobby; item 7 gives -1.
    if (Item < 0 || Item > 6) return -1;
    return (Chat ? chat : lobby)[static_cast<std::size_t>(Item)];
}
