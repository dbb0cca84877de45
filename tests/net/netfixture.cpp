/*
 * Puts a recorder, captured trace lines and a settable clock where the network unit would use the
 * real ones. SetUp resets the unit before it installs the link and the trace writers, and TearDown
 * takes both out again before the base class cleans up. The clock is left to the tests that need
 * it, but TearDown removes it in every case.
 */
#include "netfixture.h"

#include "net/clock.h"
#include "net/dispatcher.h"
#include "net/lobbyhooks.h"
#include "net/protocol.h"
#include "net/trace.h"

#include <algorithm>

std::string RecordingLink::written() const {
    std::string all;
    for (const std::string& text : writes)
        all += text;
    return all;
}

void NetTest::SetUp() {
    GlobalStateTest::SetUp();
    net::resetNetworkUnit();
    net::resetLobbyHooks();
    net::resetServerHandlers();
    net::installGameLink(&link);
    // The writers capture this fixture, so they must be gone before it is destroyed; TearDown sees
    // to that.
    InstallTraceWriters([this](const std::string& text) { traceLines.push_back(text); },
                        [this](const std::string& text) { traceErrors.push_back(text); });
}

void NetTest::TearDown() {
    net::installGameLink(nullptr);
    ResetTraceWriters();
    net::resetLobbyHooks();
    net::resetServerHandlers();
    net::resetNetworkUnit();
    net::setTickSource(nullptr);
    GlobalStateTest::TearDown();
}

bool NetTest::traced(const std::string& part) const {
    return std::any_of(traceLines.begin(), traceLines.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

bool NetTest::tracedError(const std::string& part) const {
    return std::any_of(traceErrors.begin(), traceErrors.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

namespace testclock {

namespace {
std::uint32_t now = 0;
std::uint32_t read() {
    return now;
}
} // namespace

void install(std::uint32_t start) {
    now = start;
    net::setTickSource(read);
}

void advance(std::uint32_t ms) {
    now += ms;
}

} // namespace testclock
