/*
 * Carries the model's player and match lists into the visible lists of the lobby and chat windows.
 * Sorting reorders the model's lists alone; copying is a separate step that a timer or a direct
 * call starts. Net code reaches the sorts and the timers through shared hooks, which the
 * constructor fills and the destructor replaces with functions that do nothing.
 */
#include "lobby/lobbylists.h"

#include "controls/glistbox.h"
#include "lobby/listcopy.h"
#include "net/lobbyhooks.h"
#include "platform/components.h"

#include <QTimer>

namespace lobby {

namespace {

QTimer* makeCopyTimer(QObject* parent, const char* name) {
    auto* timer = new QTimer(parent);
    timer->setObjectName(name);
    timer->setInterval(ListCopyDelayMs);
    timer->setSingleShot(true);
    return timer;
}

} // namespace

// Both timers are children of this object, so Qt deletes them along with it.
LobbyLists::LobbyLists(LobbyModel& model, QObject* parent)
    : QObject(parent), m_model(model), m_lobbyTimer(makeCopyTimer(this, "Timer2")),
      m_chatTimer(makeCopyTimer(this, "Timer1")) {
    connect(m_lobbyTimer, &QTimer::timeout, this, &LobbyLists::copyLobbyLists);
    connect(m_chatTimer, &QTimer::timeout, this, &LobbyLists::copyChatLists);
    net::LobbyHooks& hooks = net::lobbyHooks();
    hooks.sortLobbyPlayers = [this] { sortLobbyPlayers(); };
    hooks.sortChatPlayers = [this] { sortChatPlayers(); };
    hooks.armListCopyTimers = [this] { armCopyTimers(); };
}

// The installed hooks capture this object. Empty lambdas replace them, since calling an empty
// std::function would throw.
LobbyLists::~LobbyLists() {
    net::LobbyHooks& hooks = net::lobbyHooks();
    hooks.sortLobbyPlayers = [] {};
    hooks.sortChatPlayers = [] {};
    hooks.armListCopyTimers = [] {};
}

PlayerSortSettings LobbyLists::sortSettings(const ListView& view) const {
    PlayerSortSettings settings;
    settings.Mode = view.sortMode();
    // Zero counts as descending, like a negative value.
    settings.Ascending = view.headerSorted() > 0;
    settings.MembersFirst = membersFirst();
    return settings;
}

void LobbyLists::sortLobbyPlayers() {
    SortDisplayPlayers(m_model.DisplayPlayers, sortSettings(lobbyView));
}

void LobbyLists::sortChatPlayers() {
    SortPlayerRows(m_model.ChatPlayers, sortSettings(chatView));
}

// The chat window's match list takes the new order at its own next copy.
void LobbyLists::sortCurrentMatches() {
    SortCurrentMatchLines(m_model.CurrentMatchLines, membersFirst());
    copyLobbyLists();
}

void LobbyLists::membersFirstChanged() {
    sortChatPlayers();
    copyChatLists();
    sortLobbyPlayers();
    copyLobbyLists();
}

void LobbyLists::armCopyTimers() {
    platform::setTimerEnabled(m_lobbyTimer, true);
    platform::setTimerEnabled(m_chatTimer, true);
}

void LobbyLists::copyLobbyLists() {
    // Stopped first, so that a direct call also cancels a pending copy of the same lists.
    m_lobbyTimer->stop();
    if (lobbyView.players) CopyModelList(m_model.DisplayPlayers, *lobbyView.players);
    if (lobbyView.matches) CopyModelList(m_model.CurrentMatchLines, *lobbyView.matches);
}

void LobbyLists::copyChatLists() {
    m_chatTimer->stop();
    if (chatView.players) CopyModelList(m_model.ChatPlayers, *chatView.players);
    if (chatView.matches) CopyModelList(m_model.CurrentMatchLines, *chatView.matches);
}

} // namespace lobby
