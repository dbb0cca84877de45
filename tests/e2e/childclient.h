#pragma once

// The test's side of a real client: the test binary run again as the client whose part its
// environment names, its output going to a file, waited for with a limit and killed past it.

#include <QProcess>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace e2e {

struct ChildClient {
    std::string login;
    // The client's part beyond its login ("BREVALUNE_E2E_INVITE" and the like).
    std::map<std::string, std::string> environment;
    std::string positionsFile;
    std::string outputFile;
    std::unique_ptr<QProcess> process;

    // Starts the client against the loopback server on `port`; it writes into `folder`. False when the
    // process did not start.
    bool start(const std::string& folder, int port);
    // Waits for the client's end, killing it past the limit: empty when it ended well, else its output.
    std::string finish(int limitMs);
    // Kills a client that still runs (a test that failed early).
    void stop();
    // The lines the client wrote of what it saw.
    std::vector<std::string> positions() const;
};

// Two clients' positions, line by line: the first that differs is reported with its neighbours.
void expectSamePositions(const std::vector<std::string>& first, const std::vector<std::string>& second);

// Waits (pumping nothing: the clients are other processes) until `done` holds, at most `limitMs`.
bool waitUntil(const std::function<bool()>& done, int limitMs);

} // namespace e2e
