#pragma once

// The lobby's picture of the server: a record per online player, the lists that show them in the
// lobby and the chat window, the lines of the current and the user's unfinished matches, and the two
// invitation queues. The handlers of server messages change it and mark it dirty; the pump sorts it
// and the list-copy timers show it (lobby/lobbylists.h).
//
// The model owns the player records. A record taken out of every list stays alive until the model
// is destroyed, because a visible list still shows it until its next copy and its painter reads it.

#include "lobby/modellist.h"
#include "lobby/tclient.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace lobby {

// The placeholder line of an empty list (EmptyListText): drawn grey, never taken as a selection.
bool isPlaceholder(const std::string& row);

// An invitation queue: one line per invitation, the other player's name first, and the line that is
// selected (the first line of the incoming queue is the invitation on show).
struct InvitationQueue {
    ModelList Lines;
    int ItemIndex = -1;
};

class LobbyModel {
public:
    LobbyModel() = default;
    LobbyModel(const LobbyModel&) = delete;
    LobbyModel& operator=(const LobbyModel&) = delete;

    // A new record, owned by the model.
    Tclient* newClient();
    int recordCount() const { return static_cast<int>(m_records.size()); }

    // ---- The lists
    ModelList AllPlayers;           // upper-case name -> record; every announced player, newest first
    ModelList DisplayPlayers;       // name as sent -> record; the lobby's player list in display order
    ModelList ChatPlayers;          // name as sent -> record; the chat window's player list
    ModelList CurrentMatchLines;    // the matches played on the server (two marks, the line, the average)
    ModelList UnfinishedMatchLines; // the user's unfinished matches
    std::vector<std::string> UnfinishedOpponents; // their opponents, upper case
    InvitationQueue IncomingInvitations;          // the lobby's ListBox2
    InvitationQueue OutgoingInvitations;          // the lobby's ListBox6

    // ---- Life cycle
    // A login starts (or the lobby is prepared while not connected): every player forgotten and the
    // unfinished matches emptied.
    void loginStarted();
    // The connection closed or the lobby went back to its login page: every list emptied.
    void clearAll();
    // The login was accepted: the player and match lists show the placeholder line until the
    // server's lists arrive.
    void loginAccepted();

private:
    // A deque, so that the records never move while lists point at them.
    std::deque<std::unique_ptr<Tclient>> m_records;
};

} // namespace lobby
