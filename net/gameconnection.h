#pragma once

// The game connection: `Sockets1` of the main window, the one socket through which the client speaks
// to the game server. The main window owns it for its whole life (a member named Sockets1) and connects
// its own handlers to its events; while it exists it is the protocol layer's link, so that SendRaw and
// SendCommand write to it from anywhere. Each new connection starts the receive side afresh.

#include "net/gamelink.h"
#include "net/sockets.h"

namespace net {

class GameConnection : public TSockets, public GameLink {
    Q_OBJECT
public:
    explicit GameConnection(QObject* owner = nullptr);
    ~GameConnection() override;

    void write(const std::string& text) override;
    void close() override;
    void pauseReading(bool paused) override;
    void drop() override;

protected:
    void sessionOpened(int socket) override;
};

} // namespace net
