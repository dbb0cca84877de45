#pragma once

// A small HTTP/1.0 server on 127.0.0.1 for the banner client: it serves the files of one folder (a
// banner page and its pictures), sets a cookie and a client identifier on every page, and writes each
// request to a log that the tests read. Two kinds of path stand in for faulty servers: "/fail/..."
// answers 500 and "/longheader/..." sends a header that never ends. One thread, one poll loop,
// standard C++ and POSIX only.

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bannerserver {

struct BannerOptions {
    int port = 0;         // 0: any free port
    std::string root;     // the folder served; "/" is its index.htm
    std::string clientId; // sent as an "ID:" line with every page, when set
    std::string logFile;  // every request line and cookie line, when set
};

class BannerServer {
public:
    explicit BannerServer(BannerOptions options);
    ~BannerServer();
    BannerServer(const BannerServer&) = delete;
    BannerServer& operator=(const BannerServer&) = delete;

    // Opens the listening socket; the error text, or nothing.
    std::optional<std::string> start();
    int port() const { return m_port; }
    // Serves until stop() is called.
    void run();
    // Safe from another thread and from a signal handler.
    void stop();

    // The reply to one request, as the server sends it (exposed for the tests).
    std::string replyTo(const std::string& request);
    // The requests served so far, each with its header lines.
    std::vector<std::string> requests() const;

    static constexpr std::size_t RequestMax = 8192;
    static constexpr int LongHeaderBytes = 2048;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    BannerOptions m_options;
    int m_port = -1;
    std::atomic<bool> m_stop{false};
};

} // namespace bannerserver
