#pragma once

// What the protocol layer needs of the game connection under it: a place to write, a way to close, and
// flow control when the receive queues cannot take more. The main window's connection (GameConnection)
// is the one installed in the program; tests install a recorder. With no link installed, writes go
// nowhere, as they do while the connection is closed.

#include <string>

namespace net {

class GameLink {
public:
    virtual ~GameLink() = default;
    // Writes the text unchanged; dropped while no connection is open.
    virtual void write(const std::string& text) = 0;
    // Ends the connection (the socket component's close).
    virtual void close() = 0;
    // Stops or restarts the delivery of received data; the peer waits in the transport meanwhile.
    virtual void pauseReading(bool paused) = 0;
    // The connection can no longer be trusted: it is given up and reported as lost.
    virtual void drop() = 0;
};

// The installed link, or nullptr.
GameLink* gameLink();
// Installs a link (nullptr removes it); the caller keeps ownership and removes it before it dies.
void installGameLink(GameLink* link);

} // namespace net
