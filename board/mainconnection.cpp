// The main window's game connection: the socket to the game server and its events, and the game
// channel through which the game flow speaks to the network opponent.

#include "board/gameflow.h"
#include "board/mainform.h"
#include "board/netchannel.h"
#include "foundation/core/globals.h"
#include "foundation/core/strings.h"
#include "foundation/core/texttable.h"
#include "net/gameconnection.h"
#include "net/lobbyhooks.h"
#include "net/protocol.h"
#include "net/requests.h"
#include "net/trace.h"
#include "platform/cp1252.h"

#include <QLabel>

#include <string>

void TMainForm::createGameConnection() {
    Sockets1 = new net::GameConnection(this);
    Sockets1->setObjectName(QStringLiteral("Sockets1"));
    Sockets1->OnDataAvailable = [this](TSockets&, int socket) { Sockets1DataAvailable(socket); };
    Sockets1->OnSessionConnected = [this](TSockets&, int socket) { Sockets1SessionConnected(socket); };
    Sockets1->OnSessionClosed = [this](TSockets&, int) { Sockets1SessionClosed(); };
    Sockets1->OnErrorOccurred = [this](TSockets&, int, const std::string& msg) {
        Sockets1ErrorOccurred(msg);
    };
    Sockets1->OnDataSend = [](TSockets&, int) { TraceError("OnWrite"); };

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
    if (Sockets1 && Sockets1->Socket != -1) Sockets1->Close();
}

bool TMainForm::ConnectGameServer() {
    const int entry = DefaultServer >= 0 && DefaultServer < ServerCount ? DefaultServer : 0;
    const ServerEntry& server = ServerList[static_cast<std::size_t>(entry)];
    Sockets1->IPAddr = server.Host;
    Sockets1->Port = std::to_string(server.Port);
    return Sockets1->SConnect() || Sockets1->NonBlocking;
}

void TMainForm::Sockets1DataAvailable(int socket) {
    Sockets1->Socket = socket;
    try {
        ReceiveText(Sockets1->GetText());
    } catch (const std::exception& error) {
        TraceError(std::string("##Except :") + error.what());
    }
}

void TMainForm::Sockets1SessionConnected(int socket) {
    Connected = true;
    Sockets1->Socket = socket;
    LocalAddress = core::cutTo(Sockets1->GetLocalAddress(socket), LocalAddressMax);
}

void TMainForm::Sockets1ErrorOccurred(const std::string& message) {
    Connected = false;
    TraceError("Master Socket :" + message);
}

void TMainForm::Sockets1SessionClosed() {
    Connected = false;
    showMessage(Text(71), 4);
    RemoteSide = 0;
    Watching = false;
    SetGameState(GameState);
    if (Sockets1->Socket != -1) Sockets1->Close();
    net::LobbyHooks& hooks = net::lobbyHooks();
    if (hooks.lobbyVisible && hooks.lobbyVisible()) {
        if (hooks.setLobbyModalResult) hooks.setLobbyModalResult(2);
    } else {
        postMainMessage(MsgOpenLobby);
    }
}
