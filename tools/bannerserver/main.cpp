// brevalune-banners: the loopback banner server.
//   brevalune-banners --root FOLDER [--port N] [--id TEXT] [--log FILE]

#include "tools/bannerserver/bannerserver.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A signal handler receives only the signal number, so it reaches the server through this pointer.
bannerserver::BannerServer* runningServer = nullptr;

void stopOnSignal(int) {
    if (runningServer) runningServer->stop();
}

} // namespace

int main(int argc, char** argv) {
    bannerserver::BannerOptions options;
    // Takes a name and its value in each step, so the index always stands on a name.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i], value = argv[i + 1];
        if (name == "--root")
            options.root = value;
        else if (name == "--port")
            options.port = std::atoi(value.c_str());
        else if (name == "--id")
            options.clientId = value;
        else if (name == "--log")
            options.logFile = value;
        else {
            std::fprintf(stderr, "brevalune-banners: unknown option %s\n", name.c_str());
            return 2;
        }
    }
    // Port 0 passes, because it asks for any free port.
    if (options.root.empty() || options.port < 0 || options.port > 65535) {
        std::fputs("usage: brevalune-banners --root FOLDER [--port N] [--id TEXT] [--log FILE]\n", stderr);
        return 2;
    }
    bannerserver::BannerServer server(options);
    if (const auto error = server.start()) {
        std::fprintf(stderr, "brevalune-banners: %s\n", error->c_str());
        return 1;
    }
    // Set before the handlers are installed, so a signal that arrives early already finds the
    // server.
    runningServer = &server;
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGINT, stopOnSignal);
    std::signal(SIGTERM, stopOnSignal);
    // Prints the port in use, which differs from the option when that was 0.
    std::printf("brevalune-banners: listening on 127.0.0.1:%d\n", server.port());
    // Output to a pipe is buffered, and run() blocks until a signal, so without the flush a
    // waiting script would not see the port.
    std::fflush(stdout);
    server.run();
    return 0;
}
