#pragma once

// A client of the server's test-control port: one command line out, its data lines back.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace localserver {

class ControlClient {
public:
    ControlClient() = default;
    ~ControlClient();
    ControlClient(const ControlClient&) = delete;
    ControlClient& operator=(const ControlClient&) = delete;

    bool connect(int port);

    // Runs one command; its data lines, or nothing when the server answered "ERR" (see lastError())
    // or did not answer in time.
    std::optional<std::vector<std::string>>
    command(const std::string& line, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // The same, for commands whose only interest is success.
    bool ok(const std::string& line) { return command(line).has_value(); }
    const std::string& lastError() const { return m_error; }

private:
    int m_fd = -1;
    std::string m_buffer;
    std::string m_error;
};

} // namespace localserver
