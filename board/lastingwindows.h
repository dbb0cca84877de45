#pragma once

// The windows that live from the start-up to the end of the program, and the start-up steps that the
// units above the board fill in. Each unit that builds one of these windows registers its factory
// before the main window is created (the program's entry does it); the start-up creates the windows
// in its fixed order, and a window without a factory is simply not there. The application owns them:
// they are destroyed when the program ends, after the main window.

#include <string>

class QWidget;

// The transient note, a window of the foundation, is made by the start-up itself (MesDlg2).
enum class LastingWindow {
    DoubleDlg,  // the answer to a double
    HistDlg,    // match history
    ViewDlg,    // the view of a running match
    PrefDlg,    // preferences
    ServDlg,    // the lobby
    ConnectDlg, // the protocol trace
    EloDlg,     // the rating calculator
    CarteDlg,   // the player card
    PubDlg,     // the banner client
    ChatDlg,    // the chat window
};
inline constexpr int LastingWindowCount = 10;

using LastingWindowFactory = QWidget* (*)();

void SetLastingWindowFactory(LastingWindow window, LastingWindowFactory factory);
// The factory set for the window, nullptr when none is.
LastingWindowFactory LastingWindowFactoryOf(LastingWindow window);
// The window once created, else nullptr.
QWidget* LastingWindowOf(LastingWindow window);
// Creates the window with its factory (nothing without one); the start-up calls it once per window.
QWidget* CreateLastingWindow(LastingWindow window);
void DestroyLastingWindows();

// Start-up steps of later units. An empty step is left out, and the start-up says what stands in.
struct StartupSteps {
    // The first-login welcome screen, run when no login name is stored.
    void (*LoadNetSettings)() = nullptr;
    // Shows the lobby modally and acts on its result; does not return while the lobby is shown.
    void (*OpenLobby)() = nullptr;
    // The banner client's folder and its first picture.
    void (*PrepareBannerClient)(QWidget* PubDlg, const std::string& Folder,
                                const std::string& StartImage) = nullptr;
};
StartupSteps& StartupHooks();

// The lobby's player header, when its first column is 86 pixels wide on a screen wider than 640,
// gets columns 0 to 5 of 101, 48, 41, 62, 21 and 34 pixels.
void WidenLobbyPlayerColumns(int* Widths, int Count, int ScreenWidth);
// The sorted column of the chat's (or the lobby's) player header for the item of its sort choice;
// 0 for none, -1 when the item leaves the header as it is.
int SortedColumnForChoice(bool Chat, int Item);
