#include "net/gameconnection.h"

#include "net/protocol.h"

namespace net {

GameConnection::GameConnection(QObject* owner) : TSockets(owner) {
    installGameLink(this);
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

void GameConnection::sessionOpened(int) {
    resetReceiver();
}

} // namespace net
