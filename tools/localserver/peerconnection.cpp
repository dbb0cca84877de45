/*
 * Plays a client over a blocking loopback socket. Bytes read by fill pass through the splitter,
 * which yields whole messages for the queue; the take functions search that queue first and read
 * more only when nothing matches. Messages that do not match keep their place. The end of the
 * stream is remembered in m_eof until the next successful connect, so messages queued before it
 * can still be taken.
 */
#include "tools/localserver/peerconnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace localserver {

namespace {

using Clock = std::chrono::steady_clock;

int remainingMs(Clock::time_point deadline) {
    // Clamped at zero because poll treats a negative timeout as no limit at all.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

bool isGameMessage(const std::string& message) {
    return !message.empty() && message[0] != '#' && message[0] != '>';
}

} // namespace

PeerConnection::~PeerConnection() {
    close();
}

bool PeerConnection::connect(int port) {
    // Drops any earlier connection first, or its descriptor would be lost when m_fd is
    // overwritten.
    close();
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0) {
        close();
        return false;
    }
    const int one = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // A half-received message or an old end of stream must not carry over into the new connection.
    m_eof = false;
    m_splitter = MessageSplitter();
    m_queue.clear();
    return true;
}

bool PeerConnection::sendRaw(std::string_view bytes) {
    // send may accept only part of the bytes, so the rest is offered again until none remain.
    while (!bytes.empty() && m_fd >= 0) {
        const ssize_t n = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return bytes.empty();
}

bool PeerConnection::send(std::string_view message) {
    return sendRaw(std::string(message) + Terminator);
}

bool PeerConnection::fill(Duration timeout) {
    if (m_fd < 0 || m_eof) return false;
    pollfd p{m_fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return false;
    char buffer[65536];
    const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
    if (n <= 0) {
        // An interrupted read is no end of stream; true makes the caller try again.
        if (n < 0 && errno == EINTR) return true;
        m_eof = true;
        return false;
    }
    std::vector<std::string> messages;
    // One read can hold several messages or a part of one, so it may add nothing to the queue and
    // still count as a success.
    m_splitter.feed(std::string_view(buffer, static_cast<std::size_t>(n)), messages);
    for (std::string& message : messages)
        m_queue.push_back(std::move(message));
    return true;
}

template <class Predicate>
std::optional<std::string> PeerConnection::takeIf(Predicate matches, Duration timeout) {
    const auto deadline = Clock::now() + timeout;
    // The whole queue is searched again after each read. A false from fill ends the wait only at
    // the end of the stream or the deadline. A timeout of zero still makes one attempt to read
    // what has already arrived.
    for (;;) {
        for (auto it = m_queue.begin(); it != m_queue.end(); ++it)
            if (matches(*it)) {
                std::string message = std::move(*it);
                m_queue.erase(it);
                return message;
            }
        if (!fill(Duration(remainingMs(deadline))) && (m_eof || remainingMs(deadline) == 0))
            return std::nullopt;
    }
}

std::optional<std::string> PeerConnection::next(Duration timeout) {
    return takeIf([](const std::string&) { return true; }, timeout);
}

std::optional<std::string> PeerConnection::take(std::string_view prefix, Duration timeout) {
    return takeIf(
        [&](const std::string& m) { return std::string_view(m).substr(0, prefix.size()) == prefix; },
        timeout);
}

std::optional<std::string> PeerConnection::takeAny(const std::vector<std::string>& prefixes,
                                                   Duration timeout) {
    return takeIf(
        [&](const std::string& m) {
            for (const std::string& prefix : prefixes)
                if (m.compare(0, prefix.size(), prefix) == 0) return true;
            return false;
        },
        timeout);
}

std::optional<std::string> PeerConnection::takeGameMessage(Duration timeout) {
    return takeIf(isGameMessage, timeout);
}

void PeerConnection::settle(Duration quiet) {
    // The quiet time starts afresh after each read, so the total wait can be longer than `quiet`.
    while (fill(quiet)) {}
}

bool PeerConnection::has(std::string_view prefix, Duration quiet) {
    settle(quiet);
    for (const std::string& message : m_queue)
        if (std::string_view(message).substr(0, prefix.size()) == prefix) return true;
    return false;
}

// Goes around the splitter and the queue: bytes returned here are not seen by take or next.
std::optional<std::string> PeerConnection::readOnce(Duration timeout) {
    if (m_fd < 0) return std::nullopt;
    pollfd p{m_fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return std::nullopt;
    char buffer[65536];
    const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
    if (n <= 0) {
        m_eof = true;
        return std::nullopt;
    }
    return std::string(buffer, static_cast<std::size_t>(n));
}

bool PeerConnection::waitForClose(Duration timeout) {
    const auto deadline = Clock::now() + timeout;
    // Messages that arrive during the wait are still queued by fill.
    while (!m_eof && remainingMs(deadline) > 0)
        fill(Duration(remainingMs(deadline)));
    return m_eof;
}

void PeerConnection::closeWithReset() {
    if (m_fd < 0) return;
    ::shutdown(m_fd, SHUT_RDWR);
    // Linger with a time of zero makes close send a reset, so it must be set before the descriptor
    // is closed.
    linger hard{1, 0};
    ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    close();
}

void PeerConnection::close() {
    if (m_fd >= 0) ::close(m_fd);
    // Marking the descriptor as gone lets close be called again, as the destructor does. The queue
    // is left alone.
    m_fd = -1;
}

} // namespace localserver
