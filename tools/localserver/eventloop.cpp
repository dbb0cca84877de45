#include "tools/localserver/eventloop.h"

#include "tools/localserver/gameserver.h"
#include "tools/localserver/password.h"
#include "tools/localserver/store.h"
#include "tools/localserver/trafficlog.h"
#include "tools/localserver/wire.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <vector>

namespace localserver {

namespace {

// A control command line longer than this is not one; the connection is dropped.
constexpr std::size_t MaxControlLine = 1 << 16;
// How much one connection may read in one turn of the loop, so that one busy client cannot starve
// the others.
constexpr std::size_t ReadBudget = 1 << 18;
// Connections taken from one listener in one turn of the loop.
constexpr int MaxAcceptsPerTurn = 256;
// Milliseconds the listeners rest when no descriptor is left even to refuse a connection.
constexpr std::int64_t AcceptPause = 100;
// Descriptors kept free of connections: the listeners, the wake-up pipes, the database and its
// journal files, the traffic log, the spare descriptor, the standard streams, and some slack.
constexpr int ReservedDescriptors = 32;

// The default connection cap: as many as the descriptor limit leaves room for, at most the default.
int defaultConnectionCap() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return DefaultMaxConnections;
    const long room = static_cast<long>(limit.rlim_cur) - ReservedDescriptors;
    return static_cast<int>(std::clamp<long>(room, 1, DefaultMaxConnections));
}

int listenOn(int port, int& boundPort, std::string& error) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::strerror(errno);
        return -1;
    }
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0 || ::listen(fd, 512) < 0) {
        error = "127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    boundPort = ntohs(address.sin_port);
    return fd;
}

} // namespace

struct Server::Impl final : Transport {
    struct Connection {
        int fd = -1;
        bool control = false;
        MessageSplitter splitter;
        std::string controlLine;
        std::string out;
        std::size_t sent = 0;
        bool closing = false; // close once the output has gone
        bool dead = false;    // close now
        std::size_t pending() const { return out.size() - sent; }
    };

    ServerOptions options;
    std::unique_ptr<Store> store;
    std::unique_ptr<TrafficLog> log;
    std::unique_ptr<GameServer> game;
    int gameFd = -1, controlFd = -1, spareFd = -1;
    int wake[2] = {-1, -1};
    int gamePort = -1, controlPort = -1;
    // By connection id: game connections count up from 1 and are the game server's session ids;
    // control connections count down from -1.
    std::map<int, Connection> connections;
    int nextGameId = 1;
    int nextControlId = -1;
    int gameConnections = 0;
    int maxConnections = DefaultMaxConnections;
    std::int64_t acceptPausedUntil = 0; // while out of descriptors
    std::atomic<bool> stopping{false};

    explicit Impl(ServerOptions o) : options(std::move(o)) {}

    ~Impl() override {
        for (auto& [id, c] : connections)
            ::close(c.fd);
        for (int fd : {gameFd, controlFd, spareFd, wake[0], wake[1]})
            if (fd >= 0) ::close(fd);
    }

    void write(int session, std::string_view bytes) override {
        const auto it = connections.find(session);
        if (it == connections.end() || it->second.dead) return;
        Connection& c = it->second;
        c.out.append(bytes);
        // Only what the socket will not take counts against the limit.
        if (c.pending() > MaxBacklog / 16) flush(c);
        // A client that has stopped reading is as good as gone.
        if (c.pending() > MaxBacklog) {
            c.dead = true;
            log->add(session, TrafficLog::Direction::Event, "dropped: output backlog over the limit");
        }
    }

    void close(int session) override {
        const auto it = connections.find(session);
        if (it != connections.end()) it->second.closing = true;
    }

    void drop(int session) override {
        const auto it = connections.find(session);
        if (it != connections.end()) it->second.dead = true;
    }

    void accept(int listener, bool control) {
        // Bounded, so that a flood of arrivals cannot keep the loop from the connections it has.
        for (int round = 0; round < MaxAcceptsPerTurn && !stopping; ++round) {
            sockaddr_in peer{};
            socklen_t length = sizeof peer;
            const int fd = ::accept4(listener, reinterpret_cast<sockaddr*>(&peer), &length,
                                     SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EMFILE || errno == ENFILE) return shedArrival(listener);
                if (errno == EINTR || errno == ECONNABORTED) continue;
                return; // EAGAIN
            }
            if (!control && gameConnections >= maxConnections) {
                ::close(fd);
                continue;
            }
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            const int id = control ? nextControlId-- : nextGameId++;
            Connection& c = connections[id];
            c.fd = fd;
            c.control = control;
            if (!control) {
                ++gameConnections;
                char text[INET_ADDRSTRLEN] = "127.0.0.1";
                ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
                game->connected(id, text);
            }
        }
    }

    // Out of descriptors: the waiting connection is taken with the spare descriptor and closed at
    // once, so that its client learns it was refused and the listener stops waking every poll. When
    // even that is impossible, the listeners rest a moment; the connections already held go on.
    void shedArrival(int listener) {
        if (spareFd >= 0) {
            ::close(spareFd);
            const int refused = ::accept(listener, nullptr, nullptr);
            if (refused >= 0) ::close(refused);
            spareFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        }
        if (spareFd < 0) acceptPausedUntil = steadyMilliseconds() + AcceptPause;
    }

    bool accepting() {
        if (acceptPausedUntil == 0) return true;
        if (steadyMilliseconds() < acceptPausedUntil) return false;
        acceptPausedUntil = 0;
        if (spareFd < 0) spareFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        return true;
    }

    void readFrom(int id) {
        std::size_t budget = ReadBudget;
        char buffer[65536];
        while (budget > 0) {
            auto it = connections.find(id);
            if (it == connections.end() || it->second.dead) return;
            Connection& c = it->second;
            const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                budget -= std::min<std::size_t>(budget, static_cast<std::size_t>(n));
                deliver(id, std::string_view(buffer, static_cast<std::size_t>(n)));
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
            // End of stream or a reset (the client closes with a reset): the same orderly end, and an
            // unterminated tail such as "@Leave:" still counts.
            if (!c.control)
                if (std::optional<std::string> tail = c.splitter.finish()) game->received(id, *tail);
            connections.at(id).dead = true;
            return;
        }
    }

    void deliver(int id, std::string_view bytes) {
        Connection& c = connections.at(id);
        if (!c.control) {
            std::vector<std::string> messages;
            c.splitter.feed(bytes, messages);
            for (const std::string& message : messages)
                game->received(id, message);
            return;
        }
        for (char ch : bytes) {
            if (ch != '\n') {
                if (ch != '\r') c.controlLine.push_back(ch);
                if (c.controlLine.size() > MaxControlLine) {
                    c.dead = true;
                    return;
                }
                continue;
            }
            const std::string reply = game->control(c.controlLine);
            c.controlLine.clear();
            Connection& same = connections.at(id); // the command may have changed the map
            same.out += reply;
        }
    }

    void flush(Connection& c) {
        while (c.pending() > 0 && !c.dead) {
            const ssize_t n = ::send(c.fd, c.out.data() + c.sent, c.pending(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                c.sent += static_cast<std::size_t>(n);
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
                break;
            } else {
                c.dead = true;
            }
        }
        if (c.pending() == 0) {
            c.out.clear();
            c.sent = 0;
        } else if (c.sent > (1 << 16)) {
            c.out.erase(0, c.sent);
            c.sent = 0;
        }
    }

    // Flushes everything and closes what is finished; a closed game connection may make the game
    // server write to others (a departure), so this repeats until nothing more closes.
    void settle() {
        for (bool again = true; again;) {
            again = false;
            std::vector<int> finished;
            for (auto& [id, c] : connections) {
                flush(c);
                if (c.dead || (c.closing && c.pending() == 0)) finished.push_back(id);
            }
            for (int id : finished) {
                Connection& c = connections.at(id);
                ::close(c.fd);
                const bool control = c.control;
                connections.erase(id);
                if (!control) {
                    --gameConnections;
                    game->disconnected(id);
                    again = true;
                }
            }
        }
        log->flush();
    }

    void serve() {
        std::vector<pollfd> fds;
        std::vector<int> ids;
        while (!stopping && !game->stopRequested()) {
            // Periodic output first, so that the poll below waits for it to be writable.
            const int timeout = game->tick();
            settle(); // what the periodic work closed goes now, not after the next wait
            fds.clear();
            ids.clear();
            const bool listening = accepting();
            fds.push_back({wake[0], POLLIN, 0});
            fds.push_back({game->workersFd(), POLLIN, 0});
            fds.push_back({gameFd, static_cast<short>(listening ? POLLIN : 0), 0});
            if (controlFd >= 0) fds.push_back({controlFd, static_cast<short>(listening ? POLLIN : 0), 0});
            const std::size_t fixed = fds.size();
            for (auto& [id, c] : connections) {
                fds.push_back({c.fd, static_cast<short>(POLLIN | (c.pending() ? POLLOUT : 0)), 0});
                ids.push_back(id);
            }
            const int wait = listening     ? timeout
                             : timeout < 0 ? int(AcceptPause)
                                           : std::min<int>(timeout, AcceptPause);
            if (::poll(fds.data(), fds.size(), wait) < 0 && errno != EINTR) break;
            if (stopping) break;
            if (fds[0].revents) {
                char drain[64];
                while (::read(wake[0], drain, sizeof drain) > 0) {}
            }
            if (fds[1].revents & POLLIN) game->workersFinished();
            if (fds[2].revents & POLLIN) accept(gameFd, false);
            if (controlFd >= 0 && (fds[3].revents & POLLIN)) accept(controlFd, true);
            for (std::size_t i = fixed; i < fds.size(); ++i)
                if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) readFrom(ids[i - fixed]);
            settle();
        }
        game->shutdown();
        for (auto& [id, c] : connections)
            flush(c);
        log->flush();
    }
};

Server::Server(ServerOptions options) : m_impl(std::make_unique<Impl>(std::move(options))) {}

Server::~Server() = default;

std::optional<std::string> Server::start() {
    Impl& d = *m_impl;
    if (!initPasswordHashing()) return "libsodium cannot start";
    std::string error;
    d.store = Store::open(d.options.dataDir, error);
    if (!d.store) return error;
    d.log = std::make_unique<TrafficLog>(d.options.logFile);
    d.game = std::make_unique<GameServer>(d.options, *d.store, d, *d.log);
    if (!d.game->load(error)) return error;
    if (::pipe2(d.wake, O_NONBLOCK | O_CLOEXEC) < 0) return std::string("pipe: ") + std::strerror(errno);
    d.spareFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    d.maxConnections = d.options.maxConnections > 0 ? d.options.maxConnections : defaultConnectionCap();
    d.gameFd = listenOn(d.options.port, d.gamePort, error);
    if (d.gameFd < 0) return error;
    if (d.options.controlPort >= 0) {
        d.controlFd = listenOn(d.options.controlPort, d.controlPort, error);
        if (d.controlFd < 0) return error;
    }
    return std::nullopt;
}

int Server::gamePort() const {
    return m_impl->gamePort;
}

int Server::controlPort() const {
    return m_impl->controlPort;
}

void Server::run() {
    m_impl->serve();
}

void Server::stop() {
    m_impl->stopping = true;
    const char byte = 'x';
    [[maybe_unused]] const ssize_t ignored = ::write(m_impl->wake[1], &byte, 1);
}

} // namespace localserver
