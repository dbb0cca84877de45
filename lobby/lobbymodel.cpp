#include "lobby/lobbymodel.h"

namespace lobby {

Tclient* LobbyModel::newClient() {
    m_records.push_back(std::make_unique<Tclient>());
    return m_records.back().get();
}

void LobbyModel::loginStarted() {
    AllPlayers.Clear();
    ChatPlayers.Clear();
    UnfinishedMatchLines.Clear();
}

void LobbyModel::clearAll() {
    AllPlayers.Clear();
    DisplayPlayers.Clear();
    ChatPlayers.Clear();
    CurrentMatchLines.Clear();
    UnfinishedMatchLines.Clear();
    UnfinishedOpponents.clear();
    IncomingInvitations = {};
    OutgoingInvitations = {};
}

} // namespace lobby
