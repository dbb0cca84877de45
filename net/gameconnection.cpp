#include "net/gameconnection.h"

#include "foundation/core/globals.h"
#include "foundation/core/strings.h"
#include "net/lobbyhooks.h"
#include "net/protocol.h"
#include "net/requests.h"
#include "net/trace.h"

#include <exception>

namespace net {

GameConnection::GameConnection(QObject* owner) : TSockets(owner) {
    installGameLink(this);
    OnDataAvailable = [this](TSockets&, int socket) { dataAvailable(socket); };
    OnSessionConnected = [this](TSockets&, int socket) { sessionConnected(socket); };
    OnSessionClosed = [this](TSockets&, int) { sessionClosed(); };
    OnErrorOccurred = [this](TSockets&, int, const std::string& message) { errorOccurred(message); };
}

GameConnection::~GameConnection() {
    if (gameLink() == this) installGameLink(nullptr);
}

void GameConnection::write(const std::string& text) {
    SetText(text);
}

void GameConnection::close() {
    if (Socket != -1) Close();
}

void GameConnection::pauseReading(bool paused) {
    if (Socket != -1) PauseReading(Socket, paused);
}

void GameConnection::drop() {
    if (Socket != -1) Drop(Socket);
}

bool GameConnection::connectTo(const std::string& host, int port) {
    IPAddr = host;
    Port = std::to_string(port);
    return SConnect() || NonBlocking;
}

void GameConnection::leaveServer() {
    if (Socket == -1) return;
    try {
        SendRaw("@Leave:");
    } catch (const std::exception&) {
        // The connection is closed whatever the send says.
    }
    Close();
}

void GameConnection::sessionOpened(int) {
    resetReceiver();
}

void GameConnection::dataAvailable(int socket) {
    Socket = socket;
    try {
        ReceiveText(GetText());
    } catch (const std::exception& error) {
        TraceError(std::string("##Except :") + error.what());
    }
}

void GameConnection::sessionConnected(int socket) {
    Connected = true;
    Socket = socket;
    LocalAddress = core::cutTo(GetLocalAddress(socket), LocalAddressMax);
}

// A refused or unreachable server is said on the lobby's status line while it waits for the connect.
void GameConnection::errorOccurred(const std::string& message) {
    Connected = false;
    TraceError("Master Socket :" + message);
    LobbyHooks& hooks = lobbyHooks();
    if (hooks.lobbyConnecting()) hooks.connectFailed(message);
}

// A reset is reported both as an error and as a close, and the close event of a connection we closed
// ourselves may still be queued: only a connection still open, or a connect still awaited, ends here.
void GameConnection::sessionClosed() {
    LobbyHooks& hooks = lobbyHooks();
    if (hooks.lobbyConnecting()) {
        hooks.connectFailed("");
        return;
    }
    if (Socket == -1) return;
    Connected = false;
    // Closed before anything is shown, so that no message arrives while the loss is being told.
    Close();
    hooks.connectionLost();
    hooks.lobbyConnectionLost();
}

} // namespace net
