/*
 * Creates the player records and empties or seeds the model's lists as a connection starts, is
 * accepted or ends.
 */
#include "lobby/lobbymodel.h"

#include "foundation/texts.h"

namespace lobby {

bool isPlaceholder(const std::string& row) {
    return row == EmptyListText;
}

Tclient* LobbyModel::newClient() {
    m_records.push_back(std::make_unique<Tclient>());
    return m_records.back().get();
}

// The displayed players and the current matches keep their lines here; clearAll empties those too.
void LobbyModel::loginStarted() {
    AllPlayers.Clear();
    ChatPlayers.Clear();
    UnfinishedMatchLines.Clear();
}

void LobbyModel::loginAccepted() {
    DisplayPlayers.Add(EmptyListText);
    CurrentMatchLines.Add(EmptyListText);
}

void LobbyModel::clearAll() {
    AllPlayers.Clear();
    DisplayPlayers.Clear();
    ChatPlayers.Clear();
    CurrentMatchLines.Clear();
    UnfinishedMatchLines.Clear();
    UnfinishedOpponents.clear();
    // A fresh queue also puts ItemIndex back to -1, so no selection outlives its lines.
    IncomingInvitations = {};
    OutgoingInvitations = {};
}

} // namespace lobby
