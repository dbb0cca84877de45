#pragma once

// The lobby model and the windows that show it. Server messages only change the model and mark it
// dirty; the pump then sorts each dirty player list once and arms two one-shot timers (2000 ms), one
// for the lobby and one for the chat window, whose firing copies the model into the visible lists.
// A burst of messages so costs one sort and one copy. The object installs the pump's list entries
// while it lives.
//
// The windows tell it where their sort controls stand and which visible lists they show; a window
// that is not there yet leaves its view empty, and its lists are then sorted by nothing and copied
// nowhere.

#include "lobby/lobbymodel.h"
#include "lobby/playersort.h"

#include <QObject>

#include <functional>

class QTimer;
class TGListBox;

namespace lobby {

// One window's side: its sort box index and its header's Sorted value (read when a sort runs), and
// its visible player and match lists.
struct ListView {
    std::function<int()> sortMode = [] { return static_cast<int>(SortNone); };
    std::function<int()> headerSorted = [] { return 1; };
    TGListBox* players = nullptr;
    TGListBox* matches = nullptr;
};

inline constexpr int ListCopyDelayMs = 2000;

class LobbyLists : public QObject {
    Q_OBJECT
public:
    explicit LobbyLists(LobbyModel& model, QObject* parent = nullptr);
    ~LobbyLists() override;

    LobbyModel& model() { return m_model; }

    ListView lobbyView;
    ListView chatView;
    // The lobby's "Membres en 1er", which both windows follow.
    std::function<bool()> membersFirst = [] { return false; };

    // The settings a window's sort runs with now.
    PlayerSortSettings sortSettings(const ListView& view) const;

    // ---- Sorting
    // The lobby's player list sorted (players in state 4 dropped first).
    void sortLobbyPlayers();
    // The chat's player list sorted (nothing dropped; a sort box with no choice sorts nothing).
    void sortChatPlayers();
    // The current matches sorted by average rating, then shown at once.
    void sortCurrentMatches();
    // "Membres en 1er" changed: both player lists sorted and shown at once, the chat's first.
    void membersFirstChanged();

    // ---- Copying
    // Arms both copy timers; a timer that already runs keeps its time, so steady traffic cannot put
    // the copy off for ever.
    void armCopyTimers();
    // The lobby's player and match lists (or the chat's) filled from the model; stops its timer.
    void copyLobbyLists();
    void copyChatLists();

    QTimer* lobbyCopyTimer() const { return m_lobbyTimer; }
    QTimer* chatCopyTimer() const { return m_chatTimer; }

private:
    LobbyModel& m_model;
    QTimer* m_lobbyTimer;
    QTimer* m_chatTimer;
};

} // namespace lobby
