/*
 * Sends one newline-terminated command at a time over a loopback TCP socket and gathers the reply
 * lines until a closing OK or ERR. connect() has to succeed before command() can send anything.
 * Received bytes collect in m_buffer, from which command() cuts whole lines.
 */
#include "tools/localserver/controlclient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace localserver {

ControlClient::~ControlClient() {
    if (m_fd >= 0) ::close(m_fd);
}

bool ControlClient::connect(int port) {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (m_fd < 0 || ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0) {
        if (m_fd >= 0) ::close(m_fd);
        // Back to -1, so that command() answers "not connected" and the destructor does not close
        // the descriptor again.
        m_fd = -1;
        return false;
    }
    return true;
}

std::optional<std::vector<std::string>> ControlClient::command(const std::string& line,
                                                               std::chrono::milliseconds timeout) {
    m_error.clear();
    const std::string text = line + "\n";
    if (m_fd < 0 ||
        ::send(m_fd, text.data(), text.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(text.size())) {
        m_error = "not connected";
        return std::nullopt;
    }
    std::vector<std::string> lines;
    // One deadline covers the whole reply; lines trickling in do not extend it.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // One read may bring several lines or part of one; an unfinished tail waits here for its
        // newline.
        for (std::size_t end; (end = m_buffer.find('\n')) != std::string::npos;) {
            std::string reply = m_buffer.substr(0, end);
            m_buffer.erase(0, end + 1);
            if (reply == "OK") return lines;
            if (reply.rfind("ERR", 0) == 0) {
                // "ERR bad name" leaves "bad name"; a bare "ERR" is kept whole.
                m_error = reply.size() > 4 ? reply.substr(4) : reply;
                return std::nullopt;
            }
            lines.push_back(std::move(reply));
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{m_fd, POLLIN, 0};
        // A negative timeout would make poll() wait forever, so an expired deadline is caught
        // first.
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
            m_error = "no answer";
            return std::nullopt;
        }
        char buffer[65536];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            m_error = "connection closed";
            return std::nullopt;
        }
        m_buffer.append(buffer, static_cast<std::size_t>(n));
    }
}

} // namespace localserver
