#pragma once

// A recorder in place of the game connection, and a fixture that starts every network test from the
// network unit's start values with the trace captured and no window entry points installed.

#include "support/globalsfixture.h"

#include "net/gamelink.h"

#include <string>
#include <vector>

class RecordingLink : public net::GameLink {
public:
    void write(const std::string& text) override { writes.push_back(text); }
    void close() override { ++closes; }
    void pauseReading(bool paused) override { pauses.push_back(paused); }
    void drop() override { ++drops; }

    // Everything written, in order, as one text.
    std::string written() const;

    std::vector<std::string> writes;
    std::vector<bool> pauses;
    int closes = 0;
    int drops = 0;
};

class NetTest : public GlobalStateTest {
protected:
    void SetUp() override;
    void TearDown() override;

    bool traced(const std::string& part) const;      // a protocol line contains part
    bool tracedError(const std::string& part) const; // an error line contains part

    RecordingLink link;
    std::vector<std::string> traceLines;
    std::vector<std::string> traceErrors;
};

// A controllable millisecond clock for the pump's budget.
namespace testclock {
void install(std::uint32_t start = 1000);
void advance(std::uint32_t ms);
} // namespace testclock
