#include "inputdriver.h"

#include "net/dispatcher.h"
#include "net/framing.h"
#include "net/gamelink.h"
#include "net/lobbyhooks.h"
#include "net/protocol.h"
#include "net/rings.h"
#include "net/trace.h"

namespace inputdriver {

namespace {

class SinkLink : public net::GameLink {
public:
    void write(const std::string&) override {}
    void close() override {}
    void pauseReading(bool) override {}
    void drop() override {}
};

SinkLink sink;

std::string checkBounds() {
    if (SystemRing.Count() > Tbuffersys::Capacity) return "system queue over capacity";
    if (GameRing.Count() > Tbuffer::Capacity) return "game queue over capacity";
    if (net::receiveCarry().size() > net::FrameReader::MaxMessageBytes) return "carry over its limit";
    return {};
}

} // namespace

void prepare() {
    net::resetNetworkUnit();
    net::resetLobbyHooks();
    net::resetServerHandlers();
    net::lobbyHooks().showMessage = [](const std::string&, std::uint16_t) { return 1; };
    InstallTraceWriters(nullptr, nullptr);
    net::installGameLink(&sink);
}

void finish() {
    net::installGameLink(nullptr);
    ResetTraceWriters();
    net::resetLobbyHooks();
    net::resetNetworkUnit();
}

std::string run(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 0;
    int chunks = 0;
    while (at < size) {
        const std::size_t length = std::min<std::size_t>(1 + std::size_t{data[at]} * 97, size - at);
        ReceiveText(std::string(reinterpret_cast<const char*>(data) + at, length));
        at += length;
        if (++chunks % 3 == 0) GameRing.DropUnread();
        if (std::string problem = checkBounds(); !problem.empty()) return problem;
    }
    HandleServerMessage(std::string(reinterpret_cast<const char*>(data), size));
    return checkBounds();
}

} // namespace inputdriver
