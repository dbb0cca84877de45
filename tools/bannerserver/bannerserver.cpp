/*
 * Listens on the loopback address and serves one connection at a time: it reads up to the blank
 * line that ends the header, builds the reply, sends it and closes. The socket has to be opened
 * before the serving loop is entered. That loop wakes at short intervals to look at the stop flag.
 * The list of requests and the page counter are shared under a mutex, so another thread can read
 * the list during serving. Replies are built without touching a socket and can be asked for
 * directly.
 */
#include "tools/bannerserver/bannerserver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

namespace bannerserver {

namespace {

// Bounds how long an idle server takes to notice stop().
constexpr int PollMs = 100;
// Limits each wait for more bytes, not the whole request.
constexpr int ReadWaitMs = 2000;

// The part after the last dot decides, in any case: "/B1.GIF" gives image/gif. A path without a
// dot gets the general type.
std::string contentTypeOf(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : path.substr(dot + 1);
    for (char& c : extension)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (extension == "htm" || extension == "html") return "text/html";
    if (extension == "gif") return "image/gif";
    if (extension == "jpg" || extension == "jpeg") return "image/jpeg";
    if (extension == "bmp") return "image/bmp";
    return "application/octet-stream";
}

bool readWhole(const std::string& file, std::string& bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream out;
    // An empty file sets the output stream's fail bit here, but the text is still empty and the
    // read counts as a success.
    out << in.rdbuf();
    bytes = out.str();
    return true;
}

void sendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // send() may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed
        // connection into an error return instead of a SIGPIPE.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            // Only an interrupted call is repeated; after any other error the rest of the reply is
            // dropped.
            if (n < 0 && errno == EINTR) continue;
            return;
        }
        sent += static_cast<std::size_t>(n);
    }
}

} // namespace

struct BannerServer::Impl {
    int listener = -1;
    mutable std::mutex mutex;
    std::vector<std::string> requests;
    int pages = 0;
};

BannerServer::BannerServer(BannerOptions options)
    : m_impl(std::make_unique<Impl>()), m_options(std::move(options)) {}

// run() must have returned by now, since it polls this descriptor.
BannerServer::~BannerServer() {
    if (m_impl->listener >= 0) ::close(m_impl->listener);
}

std::optional<std::string> BannerServer::start() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::string("socket: ") + std::strerror(errno);
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(m_options.port));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0) {
        // The text is taken before close(), which may change errno.
        const std::string error = std::string("bind: ") + std::strerror(errno);
        ::close(fd);
        return error;
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    // With port 0 the system picks the port, so the real one is read back for port().
    m_port = ntohs(address.sin_port);
    m_impl->listener = fd;
    return std::nullopt;
}

std::vector<std::string> BannerServer::requests() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->requests;
}

std::string BannerServer::replyTo(const std::string& request) {
    {
        // Requests are recorded before they are checked, so refused ones are listed too. The lock
        // must end with this block: the mutex is not recursive and is taken again below.
        std::lock_guard lock(m_impl->mutex);
        m_impl->requests.push_back(request);
    }
    if (!m_options.logFile.empty()) {
        std::ofstream log(m_options.logFile, std::ios::app | std::ios::binary);
        log << request << "----\n";
    }
    std::istringstream lines(request);
    std::string method, target;
    lines >> method >> target;
    if (method != "GET" || target.empty() || target[0] != '/')
        return "HTTP/1.0 400 Bad Request\r\nContent-Type: text/html\r\n\r\n<html>bad request</html>";
    // Without a question mark find() gives npos and the whole target is kept; "/b1.gif?x=1"
    // becomes "/b1.gif".
    std::string path = target.substr(0, target.find('?'));
    if (path.rfind("/fail/", 0) == 0)
        return "HTTP/1.0 500 Internal Server Error\r\nContent-Type: image/gif\r\n\r\nGIF89a broken";
    if (path.rfind("/longheader/", 0) == 0) {
        // The loop adds whole 28-byte lines to the first 42 bytes, which gives 2058 bytes, and the
        // blank line that would end the header never comes.
        std::string reply = "HTTP/1.0 200 OK\r\nContent-Type: image/gif\r\n";
        while (reply.size() < static_cast<std::size_t>(LongHeaderBytes))
            reply += "X-Filler: 0123456789abcdef\r\n";
        return reply;
    }
    // Nothing outside the folder is served.
    if (path.find("..") != std::string::npos) return "HTTP/1.0 403 Forbidden\r\n\r\n";
    if (path == "/") {
        // The pages take turns: index.htm, index2.htm, ... as far as they exist.
        std::vector<std::string> pages;
        std::string unused;
        // Looked up anew for each request; a missing number is skipped and does not end the
        // search.
        for (int n = 1; n <= 9; ++n) {
            const std::string name = n == 1 ? "/index.htm" : "/index" + std::to_string(n) + ".htm";
            if (readWhole(m_options.root + name, unused)) pages.push_back(name);
        }
        std::lock_guard lock(m_impl->mutex);
        // With two pages, counts 0, 1, 2 give index.htm, index2.htm, index.htm. Each HTML page
        // served moves the count, including one asked for by name. With no pages the fallback name
        // leads to the 404 below.
        path = pages.empty() ? "/index.htm" : pages[static_cast<std::size_t>(m_impl->pages) % pages.size()];
    } else if (path.back() == '/') {
        path += "index.htm";
    }
    std::string body;
    if (!readWhole(m_options.root + path, body))
        return "HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\n\r\n<html>not found</html>";
    const std::string type = contentTypeOf(path);
    std::string reply = "HTTP/1.0 200 OK\r\nContent-Type: " + type + "\r\n";
    if (type == "text/html") {
        int visit = 0;
        {
            std::lock_guard lock(m_impl->mutex);
            // Raised and copied under one lock, so that each page gets its own visit number, from
            // 1 on.
            visit = ++m_impl->pages;
        }
        reply += "Set-Cookie: visit=" + std::to_string(visit) + "; path=/\r\n";
        if (!m_options.clientId.empty()) reply += "ID: " + m_options.clientId + "\r\n";
    }
    reply += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    return reply + body;
}

void BannerServer::run() {
    while (!m_stop.load()) {
        pollfd listening{m_impl->listener, POLLIN, 0};
        // A timeout or an error leads back to the check of the stop flag.
        if (::poll(&listening, 1, PollMs) <= 0) continue;
        const int fd = ::accept4(m_impl->listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::string request;
        char buffer[1024];
        // The size is checked before each read, so a request can pass the limit by up to 1023
        // bytes.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < RequestMax) {
            pollfd reading{fd, POLLIN, 0};
            if (::poll(&reading, 1, ReadWaitMs) <= 0) break;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        // A request cut short by silence, a closed connection or the size limit is neither
        // answered nor recorded.
        if (request.find("\r\n\r\n") != std::string::npos) sendAll(fd, replyTo(request));
        ::shutdown(fd, SHUT_WR);
        ::close(fd);
    }
}

// The flag is never cleared, so a later run() returns at once.
void BannerServer::stop() {
    m_stop.store(true);
}

} // namespace bannerserver
