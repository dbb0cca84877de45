#include "inputdriver.h"

#include "foundation/core/globals.h"
#include "net/dispatcher.h"
#include "net/framing.h"
#include "net/gamelink.h"
#include "net/lobbyhooks.h"
#include "net/protocol.h"
#include "net/rings.h"
#include "net/trace.h"

#include <QTimer>

#include <algorithm>

namespace inputdriver {

namespace {

// The server's side of the connection: what the client writes goes nowhere, except that a purge is
// answered as the server answers it, on the next pass of the event loop, so the client's wait for that
// reply ends as it does online.
class SinkLink : public net::GameLink {
public:
    void write(const std::string& text) override {
        if (text.rfind("@Purge:", 0) != 0) return;
        if (!m_purgeReply) {
            // Never destroyed: the process ends after the application object the timer needs.
            m_purgeReply = new QTimer;
            m_purgeReply->setSingleShot(true);
            QObject::connect(m_purgeReply, &QTimer::timeout, [] { ReceiveText("|#Purge:|"); });
        }
        m_purgeReply->start(0);
    }
    // Forgets a reply not yet given, so it cannot reach the next input.
    void forgetReplies() {
        if (m_purgeReply) m_purgeReply->stop();
    }
    void close() override {}
    void pauseReading(bool) override {}
    // A connection given up is lost: the session ends as the lost-connection handling ends it, which
    // also ends any wait for a reply.
    void drop() override {
        ++drops;
        Connected = false;
    }

    int drops = 0;

private:
    QTimer* m_purgeReply = nullptr;
};

SinkLink sink;

} // namespace

std::string checkBounds() {
    if (SystemRing.Count() > Tbuffersys::Capacity) return "system queue over capacity";
    if (GameRing.Count() > Tbuffer::Capacity) return "game queue over capacity";
    if (net::receiveCarry().size() > net::FrameReader::MaxMessageBytes) return "carry over its limit";
    return {};
}

void prepare() {
    net::resetNetworkUnit();
    net::resetLobbyHooks();
    net::resetServerHandlers();
    net::lobbyHooks().showMessage = [](const std::string&, std::uint16_t) { return 1; };
    InstallTraceWriters(nullptr, nullptr);
    sink.drops = 0;
    sink.forgetReplies();
    net::installGameLink(&sink);
    // A match with a network opponent is on, so that its game messages are taken into the queue.
    OpponentName = "bob";
}

void finish() {
    sink.forgetReplies();
    net::installGameLink(nullptr);
    ResetTraceWriters();
    net::resetLobbyHooks();
    net::resetNetworkUnit();
}

int drops() {
    return sink.drops;
}

bool Feed::step() {
    if (done() || !m_problem.empty()) return false;
    const std::size_t length = std::min<std::size_t>(1 + std::size_t{m_data[m_at]} * 97, m_size - m_at);
    ReceiveText(std::string(reinterpret_cast<const char*>(m_data) + m_at, length));
    m_at += length;
    if (++m_chunks % 3 == 0) {
        if (m_readGameQueue)
            m_readGameQueue();
        else
            GameRing.DropUnread();
    }
    m_problem = checkBounds();
    return m_problem.empty();
}

std::string run(const std::uint8_t* data, std::size_t size) {
    Feed feed(data, size);
    while (feed.step()) {}
    if (!feed.problem().empty()) return feed.problem();
    HandleServerMessage(std::string(reinterpret_cast<const char*>(data), size));
    return checkBounds();
}

} // namespace inputdriver
