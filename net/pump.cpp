/*
 * Drains the system queue into `HandleServerMessage`, then lays out the lobby and sorts its lists
 * once per run. Handlers may re-enter it, so nested runs share the queue, `depth` and the refresh
 * flags. After a run the receiver may store a message it had held back.
 */
#include "net/pump.h"

#include "foundation/core/globals.h"
#include "foundation/core/scopedvalue.h"
#include "net/clock.h"
#include "net/dispatcher.h"
#include "net/lobbyhooks.h"
#include "net/protocol.h"
#include "net/rings.h"
#include "net/trace.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <string>

namespace {

int depth = 0;

void layOutLobby() {
    net::LobbyHooks& hooks = net::lobbyHooks();
    if (!hooks.lobbyPastLoginPage()) return;
    hooks.updateLobbyLayout();
    hooks.showLobbyCounts();
}

// The costly work that a run does once for the whole queue instead of once per message.
void refreshLists(bool armTimers) {
    net::LobbyHooks& hooks = net::lobbyHooks();
    if (LobbyRefreshDue) hooks.sortLobbyPlayers();
    if (ChatRefreshDue) hooks.sortChatPlayers();
    LobbyRefreshDue = false;
    ChatRefreshDue = false;
    if (armTimers) hooks.armListCopyTimers();
}

void runPump() {
    const std::uint32_t start = net::tickCount();
    // Noted at the start, since a nested run may empty the queue while this one still owes the
    // refresh.
    const bool hadWork = !SystemRing.Empty();
    while (!SystemRing.Empty()) {
        const std::string message = SystemRing.Pop();
        const std::uint32_t before = net::tickCount();
        HandleServerMessage(message);
        const std::uint32_t elapsed = net::tickCount() - before;
        if (net::traceLinesWanted()) TraceLine("R:    " + std::to_string(elapsed) + " #" + message);
        // Tested after the handler, so a run with work handles at least one message; 250 ms
        // elapsed continues, 251 stops.
        if (net::tickCount() - start > net::PumpBudgetMs) {
            TraceLine("-");
            layOutLobby();
            if (SystemRing.Empty()) refreshLists(false);
            return;
        }
    }
    if (!hadWork) return;
    layOutLobby();
    refreshLists(true);
}

} // namespace

void PumpSystemQueue() {
    if (depth >= net::MaxPumpDepth) return;
    {
        ScopedValue<int> nested(depth, depth + 1);
        runPump();
    }
    // Called once `depth` is restored, so a pump run started by the receiver does not count as
    // nested in this one.
    net::resumeReceive();
}

namespace net {

int pumpDepth() {
    return depth;
}

void waitStep() {
    // At the cap a pump call returns at once, and the caller's loop would spin without handling
    // events.
    if (!SystemRing.Empty() && depth < MaxPumpDepth)
        PumpSystemQueue();
    else
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace net
