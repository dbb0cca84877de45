// brevalune-server: the loopback game server. See usageText() for its options.

#include "tools/localserver/eventloop.h"
#include "tools/localserver/options.h"

#include <csignal>
#include <cstdio>

namespace {

localserver::Server* runningServer = nullptr;

void stopOnSignal(int) {
    if (runningServer) runningServer->stop();
}

} // namespace

int main(int argc, char** argv) {
    localserver::ServerOptions options;
    bool help = false;
    if (std::optional<std::string> error = localserver::parseOptions(argc, argv, options, help)) {
        std::fputs((*error + "\n").c_str(), help ? stdout : stderr);
        return help ? 0 : 2;
    }
    localserver::Server server(options);
    if (std::optional<std::string> error = server.start()) {
        std::fprintf(stderr, "brevalune-server: %s\n", error->c_str());
        return 1;
    }
    runningServer = &server;
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGINT, stopOnSignal);
    std::signal(SIGTERM, stopOnSignal);
    // Scripts starting the server on a free port read the ports from this line.
    std::printf("brevalune-server: listening on 127.0.0.1:%d", server.gamePort());
    if (server.controlPort() >= 0) std::printf(", control on 127.0.0.1:%d", server.controlPort());
    std::printf(", data in %s\n", options.dataDir.c_str());
    std::fflush(stdout);
    server.run();
    runningServer = nullptr;
    return 0;
}
