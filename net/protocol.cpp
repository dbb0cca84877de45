#include "net/protocol.h"

#include "foundation/core/globals.h"
#include "foundation/core/scopedvalue.h"
#include "net/dispatcher.h"
#include "net/framing.h"
#include "net/gamelink.h"
#include "net/pump.h"
#include "net/requests.h"
#include "net/rings.h"
#include "net/trace.h"

#include <algorithm>
#include <optional>
#include <string_view>

Tbuffer GameRing;
Tbuffersys SystemRing;
bool LobbyRefreshDue = false;
bool ChatRefreshDue = false;

namespace {

// Requests that carry a secret, and which of their ":"-separated fields (counted after the command
// name, from 1) holds it.
struct SecretField {
    std::string_view command;
    int field;
};
constexpr SecretField secretFields[] = {
    {"@New:", 2},       // login, password, ...
    {"@SetInfo:", 2},   // login, password, ...
    {"@Id:", 2},        // login, identification number
    {"@Master:10:", 2}, // the operator's "create an account": player, password, country
};
constexpr std::string_view mask = "*****";

// Text that a stalled receive may hold back while reading is paused; more means the connection does not
// honour the pause, and it is given up.
constexpr std::size_t MaxStalledBytes = 256 * 1024;

// The opponent's game messages are taken only while a match against a network opponent is on: anyone
// can have the server relay a message, and one taken outside a match would be read as the first of the
// next.
bool gameMessagesWelcome() {
    return !OpponentName.empty() && OpponentName != ComputerOpponentName;
}

net::OwnPlayAwaited ownPlayAwaited = nullptr;

// The receive side: the stream reader and what could not be stored yet.
class Receiver {
public:
    void feed(std::string_view text) {
        m_reader.feed(text);
        if (m_held && m_reader.unread() > MaxStalledBytes) giveUp("Receive queue overflow");
    }

    // Stores every complete message the queues can take, in the order received. Runs again from inside
    // the early pump when a handler's nested loop receives more, and continues where the outer run was.
    void deliver() {
        ScopedValue<int> depth(m_depth, m_depth + 1);
        std::string message;
        while (true) {
            if (m_held) {
                message = std::move(*m_held);
                m_held.reset();
            } else if (!m_reader.next(message)) {
                break;
            }
            const char first = message.front();
            if (first == '#' || first == '>') {
                if (SystemRing.Full()) PumpSystemQueue();
                if (SystemRing.Full()) {
                    // The pump cannot run here; the message waits until a run makes room.
                    m_held = std::move(message);
                    pause(true);
                    return;
                }
                if (first == '#') message.erase(0, 1);
                SystemRing.Push(std::move(message));
                if (SystemRing.Full()) PumpSystemQueue();
            } else {
                // A match-start reply received with the message may still wait in the system queue.
                if (!gameMessagesWelcome() && !SystemRing.Empty()) PumpSystemQueue();
                if (!gameMessagesWelcome()) {
                    TraceError("Game message outside a match refused: " + message);
                    continue;
                }
                if (ownPlayAwaited && ownPlayAwaited()) {
                    TraceError("Game message out of turn refused: " + message);
                    continue;
                }
                if (GameRing.Full()) {
                    giveUp("Game queue full: unread opponent messages would be lost");
                    return;
                }
                if (net::traceLinesWanted()) TraceLine("R:    " + message);
                GameRing.Push(std::move(message));
            }
        }
        pause(false);
    }

    bool waiting() const { return m_held.has_value() && m_depth == 0; }
    const std::string& carry() const { return m_reader.carry(); }

    void reset() {
        m_reader.reset();
        m_held.reset();
        m_paused = false;
    }

private:
    void pause(bool paused) {
        if (m_paused == paused) return;
        m_paused = paused;
        if (net::GameLink* link = net::gameLink()) link->pauseReading(paused);
    }

    void giveUp(const std::string& reason) {
        TraceError(reason);
        m_reader.reset();
        m_held.reset();
        m_paused = false;
        if (net::GameLink* link = net::gameLink()) link->drop();
    }

    net::FrameReader m_reader;
    std::optional<std::string> m_held;
    int m_depth = 0;
    bool m_paused = false;
};

Receiver receiver;
bool localQueueFullTraced = false;

// Against the computer opponent the messages stay in this client. Nothing reads them back while the
// engine plays that side, so a long match fills the queue; an unread message is never overwritten.
void keepLocally(std::string message) {
    if (GameRing.Full()) {
        if (!localQueueFullTraced) TraceError("Game queue full: messages to the computer opponent dropped");
        localQueueFullTraced = true;
        return;
    }
    localQueueFullTraced = false;
    GameRing.Push(std::move(message));
}

} // namespace

void SendRaw(const std::string& Text) {
    if (net::GameLink* link = net::gameLink()) link->write(Text);
}

void SendCommand(const std::string& Msg) {
    std::string message = Msg;
    std::replace(message.begin(), message.end(), '|', net::PipeStandIn);
    if (net::traceLinesWanted()) TraceLine("S: " + net::maskedForTrace(message));
    if (message.size() > net::MaxCommandLength) message.resize(net::MaxCommandLength);

    if (OpponentName.empty() || (!message.empty() && message.front() == '@')) {
        SendRaw(message + "|");
        return;
    }
    if (Watching) return; // a watcher never speaks to the players
    if (OpponentName == ComputerOpponentName) {
        keepLocally(std::move(message));
        return;
    }
    if (PeerId.empty())
        SendRaw("@STo:" + OpponentName + ":" + message + "|");
    else
        SendRaw("@SToS:" + PeerId + ":" + message + "|");
}

void ReceiveText(const std::string& Text) {
    if (Text.empty()) return;
    receiver.feed(Text);
    receiver.deliver();
    PumpSystemQueue();
}

void ClearGameRing() {
    GameRing.Clear();
}

void FreeMessageRings() {
    GameRing.Clear();
    SystemRing.Clear();
}

namespace net {

std::string maskedForTrace(const std::string& message) {
    for (const SecretField& secret : secretFields) {
        if (message.compare(0, secret.command.size(), secret.command) != 0) continue;
        std::size_t start = secret.command.size();
        for (int field = 1; field < secret.field; ++field) {
            start = message.find(':', start);
            if (start == std::string::npos) return message;
            ++start;
        }
        const std::size_t end = std::min(message.find(':', start), message.size());
        return message.substr(0, start) + std::string(mask) + message.substr(end);
    }
    return message;
}

void resetReceiver() {
    receiver.reset();
}

const std::string& receiveCarry() {
    return receiver.carry();
}

void resumeReceive() {
    if (receiver.waiting()) receiver.deliver();
}

void setOwnPlayAwaited(OwnPlayAwaited awaited) {
    ownPlayAwaited = awaited;
}

void resetNetworkUnit() {
    FreeMessageRings();
    receiver.reset();
    localQueueFullTraced = false;
    LobbyRefreshDue = false;
    ChatRefreshDue = false;
    PurgeReplied = true;
    LoginSequence = false;
    LastRatingReply.clear();
    MailWaiting = false;
    RatedLimits = DefaultRatedLimits;
    LocalAddress.clear();
    AbsentOpponent.clear();
    CardRequestTime = 0;
    RoleZero = false;
    ResumeLength = 0;
}

} // namespace net
