#pragma once

// The game connection: `Sockets1` of the main window, the one socket through which the client speaks
// to the game server. The main window owns it for its whole life; the lobby logs in on it. While it
// exists it is the protocol layer's link, so that SendRaw and SendCommand write to it from anywhere.
// It handles its own events: received text goes to the protocol layer, and the end of a connection is
// told once, through the lobby hooks, to the windows above (a failed login's connect to the lobby; a
// lost session to the main window, then to the lobby). Each new connection starts the receive side afresh.

#include "net/gamelink.h"
#include "net/sockets.h"

#include <string>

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

    // Connects to the server entry's host and port; the outcome arrives as the connection's events.
    bool connectTo(const std::string& host, int port);
    // Says "@Leave:" to the server when a connection is open, then closes it.
    void leaveServer();

protected:
    void sessionOpened(int socket) override;

private:
    void dataAvailable(int socket);
    void sessionConnected(int socket);
    void errorOccurred(const std::string& message);
    void sessionClosed();
};

} // namespace net
