// The main window's game connection: the one socket to the game server, which the lobby logs in on,
// the main window's part of its loss, and the game channel through which the game flow speaks to the
// network opponent.

#include "board/gameflow.h"
#include "board/mainform.h"
#include "board/matchsession.h"
#include "board/netchannel.h"
#include "foundation/core/globals.h"
#include "foundation/core/texttable.h"
#include "net/gameconnection.h"
#include "net/lobbyhooks.h"
#include "net/trace.h"
#include "platform/cp1252.h"

#include <QLabel>

#include <string>

void TMainForm::createGameConnection() {
    Sockets1 = new net::GameConnection(this);
    Sockets1->setObjectName(QStringLiteral("Sockets1"));
    Sockets1->OnDataSend = [](TSockets&, int) { TraceError("OnWrite"); };
    net::lobbyHooks().connectionLost = [this] { Sockets1SessionClosed(); };

    m_gameChannel = std::make_unique<board::NetGameChannel>();
    m_gameChannel->showStatus = [this](const std::string& status) {
        Label10->setText(platform::toUi(status));
        Label10->show();
    };
    InstallRemoteGameChannel(m_gameChannel.get());
}

void TMainForm::freeGameConnection() {
    if (InstalledRemoteGameChannel() == m_gameChannel.get()) InstallRemoteGameChannel(nullptr);
    m_gameChannel.reset();
    net::lobbyHooks().connectionLost = [] {};
    if (Sockets1 && Sockets1->Socket != -1) Sockets1->Close();
}

bool TMainForm::ConnectGameServer() {
    const int entry = DefaultServer >= 0 && DefaultServer < ServerCount ? DefaultServer : 0;
    const ServerEntry& server = ServerList[static_cast<std::size_t>(entry)];
    return Sockets1->connectTo(server.Host, server.Port);
}

// The main window's part of a lost session (the connection has closed its socket already): said once,
// the match left with its position kept, and the lobby opened again unless it is the window shown.
void TMainForm::Sockets1SessionClosed() {
    Connected = false;
    net::lobbyHooks().showMessage(Text(71), 4);
    RemoteSide = 0;
    Watching = false;
    EndMatch();
    SetGameState(GameState);
    if (!net::lobbyHooks().lobbyVisible()) postMainMessage(MsgOpenLobby);
}
