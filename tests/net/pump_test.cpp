/*
 * Pushes messages straight onto SystemRing and calls the pump, so that its runs are tested apart
 * from receiving. The handlers registered here play the slow and the nested cases: they advance
 * the test clock to use up a run's budget, or call the pump again from inside a message. Counting
 * hooks show which list refreshes a run made.
 */
#include "netfixture.h"

#include "foundation/core/globals.h"
#include "net/dispatcher.h"
#include "net/lobbyhooks.h"
#include "net/protocol.h"
#include "net/pump.h"
#include "net/rings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct RefreshCounts {
    int layouts = 0;
    int counts = 0;
    int lobbySorts = 0;
    int chatSorts = 0;
    int timerArmings = 0;
};

// The hooks keep a reference to counts, so it must outlive the last pump run of the test.
void countRefreshes(RefreshCounts& counts) {
    net::LobbyHooks& hooks = net::lobbyHooks();
    hooks.lobbyPastLoginPage = [] { return true; };
    hooks.updateLobbyLayout = [&] { ++counts.layouts; };
    hooks.showLobbyCounts = [&] { ++counts.counts; };
    hooks.sortLobbyPlayers = [&] { ++counts.lobbySorts; };
    hooks.sortChatPlayers = [&] { ++counts.chatSorts; };
    hooks.armListCopyTimers = [&] { ++counts.timerArmings; };
}

} // namespace

TEST_F(NetTest, ARunStopsAfterItsBudgetAndOnlyTheRunThatEmptiesTheQueueRefreshesTheLists) {
    SysopLevel = 1;
    testclock::install();
    RefreshCounts counts;
    countRefreshes(counts);
    int handled = 0;
    net::registerServerHandler("State:", [&](const std::string&) {
        ++handled;
        LobbyRefreshDue = true;
        testclock::advance(2); // each lobby update takes 2 ms
    });
    for (int i = 0; i < Tbuffersys::Capacity; ++i)
        SystemRing.Push("State:p" + std::to_string(i) + ":0:1500/3");

    // The run stops only when more than 250 ms are spent: 125 messages make exactly 250, so one
    // more is still handled.
    PumpSystemQueue();
    // After 126 messages the run has spent 252 ms, more than its 250.
    EXPECT_EQ(handled, 126);
    EXPECT_EQ(SystemRing.Count(), Tbuffersys::Capacity - 126);
    EXPECT_EQ(traceLines.back(), "-");
    EXPECT_EQ(traceLines.front(), "R:    2 #State:p0:0:1500/3");
    // The layout and the counts are updated even by a run that leaves messages behind; sorting and
    // the timers wait for the run that empties the queue.
    EXPECT_EQ(counts.layouts, 1);
    EXPECT_EQ(counts.counts, 1);
    EXPECT_EQ(counts.lobbySorts, 0);
    EXPECT_EQ(counts.timerArmings, 0);

    PumpSystemQueue();
    EXPECT_EQ(handled, Tbuffersys::Capacity);
    EXPECT_TRUE(SystemRing.Empty());
    EXPECT_EQ(counts.layouts, 2);
    EXPECT_EQ(counts.lobbySorts, 1);
    EXPECT_EQ(counts.chatSorts, 0);
    EXPECT_EQ(counts.timerArmings, 1);
    EXPECT_FALSE(LobbyRefreshDue);

    PumpSystemQueue(); // nothing queued: nothing done
    EXPECT_EQ(counts.layouts, 2);
    EXPECT_EQ(counts.timerArmings, 1);
}

TEST_F(NetTest, ARunThatRunsOutOfTimeJustAsTheQueueEmptiesSortsButArmsNoTimer) {
    testclock::install();
    RefreshCounts counts;
    countRefreshes(counts);
    net::registerServerHandler("Dispo:", [&](const std::string&) {
        ChatRefreshDue = true;
        // One message costs 300 ms, so the queue is empty and the budget is spent at the same
        // moment.
        testclock::advance(300);
    });
    SystemRing.Push("Dispo:anna");
    PumpSystemQueue();
    EXPECT_EQ(counts.chatSorts, 1);
    EXPECT_EQ(counts.timerArmings, 0);
}

TEST_F(NetTest, ANestedRunContinuesWithTheNextMessageAndNoneIsHandledTwice) {
    std::vector<std::string> handled;
    net::registerServerHandler("Add:", [&](const std::string& name) {
        handled.push_back(name);
        // The nested run takes b and c, and the outer one then finds nothing left. This works only
        // because a message leaves the queue before its handler is called; otherwise the nested
        // run would meet a again.
        if (name == "a") PumpSystemQueue(); // as the nested loop of a modal box does
    });
    for (const char* name : {"Add:a", "Add:b", "Add:c"})
        SystemRing.Push(name);
    PumpSystemQueue();
    EXPECT_EQ(handled, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(NetTest, NestedRunsAreCappedAndTheRunsBelowHandleWhatIsLeft) {
    int deepest = 0;
    int handled = 0;
    net::registerServerHandler("Display:", [&](const std::string&) {
        ++handled;
        deepest = std::max(deepest, net::pumpDepth());
        // At the depth cap this call returns without handling anything, and the run that made it
        // goes on with the next message. The 40 messages must outnumber the cap for both to be
        // seen.
        PumpSystemQueue(); // every message opens a box, whose loop pumps again
    });
    for (int i = 0; i < 40; ++i)
        SystemRing.Push("Display:flood");
    PumpSystemQueue();
    EXPECT_EQ(handled, 40);
    EXPECT_EQ(deepest, net::MaxPumpDepth);
}

TEST_F(NetTest, AWaitStepRunsTheQueuedServerMessagesFirst) {
    SystemRing.Push("Purge:");
    PurgeReplied = false;
    // No handler is registered here, so PurgeReplied turns true through the unit's own handling of
    // the queued message.
    net::waitStep();
    EXPECT_TRUE(PurgeReplied);
}
