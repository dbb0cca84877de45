#pragma once

// A client connection to the game server that speaks its framing and nothing else: tests use it to
// play a client's part byte for byte. Blocking, with a deadline on every wait; messages received but
// not yet taken stay queued in arrival order, so a test can wait for one reply and still look at the
// broadcasts that came before it.

#include "tools/localserver/wire.h"

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace localserver {

class PeerConnection {
public:
    using Duration = std::chrono::milliseconds;
    static constexpr Duration DefaultTimeout{5000};

    PeerConnection() = default;
    ~PeerConnection();
    PeerConnection(const PeerConnection&) = delete;
    PeerConnection& operator=(const PeerConnection&) = delete;

    // Connects to 127.0.0.1:`port`.
    bool connect(int port);
    bool isOpen() const { return m_fd >= 0; }

    // One message with its terminator; sendRaw writes the bytes as they stand (several messages, or
    // the unterminated "@Leave:").
    bool send(std::string_view message);
    bool sendRaw(std::string_view bytes);

    // The oldest queued message, waiting for one when none is queued.
    std::optional<std::string> next(Duration timeout = DefaultTimeout);
    // The oldest queued message beginning with `prefix` (the others stay queued), waiting for one.
    std::optional<std::string> take(std::string_view prefix, Duration timeout = DefaultTimeout);
    // The oldest queued message beginning with any of `prefixes`, waiting for one.
    std::optional<std::string> takeAny(const std::vector<std::string>& prefixes,
                                       Duration timeout = DefaultTimeout);
    // The oldest queued message that is opponent game traffic (neither a control message nor a chat
    // line), waiting for one.
    std::optional<std::string> takeGameMessage(Duration timeout = DefaultTimeout);
    // Reads whatever arrives until the line has been quiet for `quiet`; everything stays queued.
    void settle(Duration quiet = Duration(150));
    // True when a message beginning with `prefix` is queued (after settling for `quiet`).
    bool has(std::string_view prefix, Duration quiet = Duration(150));
    // Every queued message, oldest first; they stay queued.
    const std::deque<std::string>& queued() const { return m_queue; }
    void clearQueue() { m_queue.clear(); }

    // The raw bytes of exactly one read from the socket, for checks on how replies are written.
    std::optional<std::string> readOnce(Duration timeout = DefaultTimeout);
    // Waits for the server to close the connection; true when it did within `timeout`.
    bool waitForClose(Duration timeout = DefaultTimeout);
    bool closedByServer() const { return m_eof; }

    // Closes the way the client does: a shutdown, then a reset (linger zero).
    void closeWithReset();
    void close();

private:
    // Reads once (waiting at most `timeout`); false on timeout or end of stream.
    bool fill(Duration timeout);
    template <class Predicate>
    std::optional<std::string> takeIf(Predicate matches, Duration timeout);

    int m_fd = -1;
    MessageSplitter m_splitter;
    std::deque<std::string> m_queue;
    bool m_eof = false;
};

} // namespace localserver
