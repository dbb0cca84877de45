#pragma once

// The server process: the listening sockets on 127.0.0.1, every connection's bytes, and one poll loop
// on one thread that hands whole messages to the GameServer. Each connection holds a bounded amount
// of input (one unfinished message) and of output (a client that stops reading is dropped once its
// backlog passes MaxBacklog), so no client can make the server grow without limit.

#include "tools/localserver/options.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace localserver {

class Server {
public:
    explicit Server(ServerOptions options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Opens the store and the listening sockets; the error text, or nothing. The ports are known
    // afterwards (they may have been chosen by the system).
    std::optional<std::string> start();
    int gamePort() const;
    int controlPort() const; // -1 without a control port

    // Serves until stop() is called or a "stop" control command arrives; then tells the clients the
    // server is going down and closes everything.
    void run();
    // Safe from another thread and from a signal handler.
    void stop();

    // Output one connection may have waiting before the server gives up on it.
    static constexpr std::size_t MaxBacklog = 1 << 20;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace localserver
