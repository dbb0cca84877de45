// The match-control replies: the opponent's resignation and finishing requests, the answers to ours,
// the pings and the in-game chat line, each taken only in the state that expects it.

#include "board/matchreplies.h"

#include "board/fakegamehost.h"
#include "board/resign.h"
#include "foundation/core/globals.h"
#include "net/clock.h"
#include "net/dispatcher.h"
#include "net/gamelink.h"
#include "serverlink.h"
#include "net/protocol.h"
#include "net/trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The time the code under test sees. A test sets it before sending a ping and again before
// delivering the answer, which fixes the round trip exactly.
std::uint32_t fakeTicks = 0;
std::uint32_t fakeTickCount() {
    return fakeTicks;
}

// Messages go in through HandleServerMessage. What comes out is read from the fake link's writes,
// the fake host's questions and the error trace, where a refused message leaves its mark. SetUp
// ends with startCase, so a test without a table begins in a running game against bob.
class MatchRepliesTest : public GameHostTest {
protected:
    void SetUp() override {
        GameHostTest::SetUp();
        net::resetNetworkUnit();
        net::installGameLink(&link);
        net::setTickSource(fakeTickCount);
        InstallTraceWriters([](const std::string&) {},
                            [this](const std::string& text) { errors.push_back(text); });
        Connected = true;
        LoginName = "me";
        SideToPlay = 2;
        CubeValue = 1;
        startCase();
    }
    // The installed callbacks and trace writers capture this fixture, so they have to go before it
    // is destroyed.
    void TearDown() override {
        board::removeMatchReplies();
        ResetTraceWriters();
        net::setTickSource(nullptr);
        net::installGameLink(nullptr);
        net::resetNetworkUnit();
        GameHostTest::TearDown();
    }
    // A fresh in-game state for one case of a table.
    void startCase() {
        // Installs the replies anew for each case. chatLines and pingEnabled are not emptied here:
        // the tests that read them rely on startCase having run only once, from SetUp.
        board::installMatchReplies({[this](const std::string& line) { chatLines.push_back(line); },
                                    [this](bool enabled) { pingEnabled.push_back(enabled); }});
        link.writes.clear();
        errors.clear();
        host.messages.clear();
        Watching = false;
        OpponentName = "bob";
        RemoteSide = 2;
        GameState = StateMoving;
        ResignState = 0;
        GameOver = AutoFinish = StopWaiting = false;
    }
    // What reached the server, each write without its terminator.
    std::vector<std::string> sent() const {
        std::vector<std::string> messages;
        for (std::string write : link.writes) {
            // The emptiness check has to come first, because back() on an empty string is
            // undefined. The loop variable is a copy, so link.writes keeps its terminators.
            if (!write.empty() && write.back() == '|') write.pop_back();
            messages.push_back(write);
        }
        return messages;
    }

    ServerLink link;
    std::vector<std::string> errors;
    std::vector<std::string> chatLines;
    std::vector<bool> pingEnabled;
};

TEST_F(MatchRepliesTest, MessagesAreTakenOnlyInTheStatesThatExpectThem) {
    // BlockedRoll: this client still shows its own roll that cannot be played, while the opponent's
    // client has passed that turn already and may resign or ask from its own.
    enum Setup { InGame, BlockedRoll, Watcher, NoGame, GameWon, NoOpponent };
    // One message, the situation it arrives in, and what it must leave behind. An empty sent list
    // means that nothing may go to the server.
    struct Case {
        const char* message;
        Setup setup;
        int answer; // of the question, when one is asked
        std::vector<std::string> sent;
        int resignState;
        bool autoFinish;
        bool refused;
    };
    // Answer 1 accepts and sends the kind back, so "Resign:2" gives "ResignOk:2". Answer 2
    // declines with "ResignOk:0". Kinds 1, 2, 3 and 1000 are accepted in these rows, 5 and "x" are
    // not. "ResignOk", "AutoOk", "PingR" and our own "Ping:me" are refused because nothing was
    // asked before. Carol's ping is answered even without a game, with her number 77 sent back
    // unchanged.
    const Case cases[] = {
        {"Resign:2", InGame, 1, {"@STo:bob:#ResignOk:2"}, 2, false, false},
        {"Resign:1000", InGame, 1, {"@STo:bob:#ResignOk:1000"}, 1000, false, false},
        {"Resign:3", InGame, 2, {"@STo:bob:#ResignOk:0"}, 0, false, false},
        {"Resign:5", InGame, 1, {}, 0, false, true},
        {"Resign:x", InGame, 1, {}, 0, false, true},
        {"Resign:1", BlockedRoll, 1, {"@STo:bob:#ResignOk:1"}, 1, false, false},
        {"Resign:2", BlockedRoll, 2, {"@STo:bob:#ResignOk:0"}, 0, false, false},
        {"Resign:1", Watcher, 1, {}, 0, false, true},
        {"Resign:1", NoGame, 1, {}, 0, false, true},
        {"Resign:1", GameWon, 1, {}, 0, false, true},
        {"Resign:1", NoOpponent, 1, {}, 0, false, true},
        {"ResignOk:3", InGame, 1, {}, 0, false, true},
        {"ResignOk:0", InGame, 1, {}, 0, false, true},
        {"Auto:", InGame, 1, {"@STo:bob:#AutoOk:1"}, 0, true, false},
        {"Auto:", InGame, 2, {"@STo:bob:#AutoOk:0"}, 0, false, false},
        {"Auto:", BlockedRoll, 1, {"@STo:bob:#AutoOk:1"}, 0, true, false},
        {"Auto:", GameWon, 1, {}, 0, false, true},
        {"Auto:", NoOpponent, 1, {}, 0, false, true},
        {"AutoOk:1", InGame, 1, {}, 0, false, true},
        {"PingR:bob:1000", InGame, 1, {}, 0, false, true},
        {"Ping:me:1000", InGame, 1, {}, 0, false, true},
        {"Ping:me:12x", InGame, 1, {}, 0, false, true},
        {"Ping:carol:77", NoOpponent, 1, {"@STo:carol:#PingR:me:77"}, 0, false, false},
        {"ModalM:hello", NoOpponent, 1, {}, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        startCase();
        Watching = c.setup == Watcher;
        // These changes have to follow startCase, which has just put the game back into
        // StateMoving against bob.
        if (c.setup == BlockedRoll) GameState = StateTurnLost;
        if (c.setup == NoGame) GameState = StateGameReady;
        if (c.setup == GameWon) GameState = StateGameWon;
        if (c.setup == NoOpponent) {
            OpponentName.clear();
            RemoteSide = 0;
        }
        host.messageAnswer = c.answer;
        HandleServerMessage(c.message);
        EXPECT_EQ(sent(), c.sent);
        EXPECT_EQ(ResignState, c.resignState);
        EXPECT_EQ(AutoFinish, c.autoFinish);
        // GameOver goes together with an accepted resignation. A declined one leaves ResignState
        // at 0 and the game running.
        EXPECT_EQ(GameOver, c.resignState != 0);
        EXPECT_EQ(!errors.empty(), c.refused);
        // A refusal has to come before the question: the player must not be asked about an offer
        // that can't be taken.
        if (c.refused) {
            EXPECT_TRUE(host.messages.empty());
        }
    }
}

TEST_F(MatchRepliesTest, ResignationQuestionNamesTheKindAndWhatIsAtStake) {
    TextTable[306] = "(%d points)";
    struct Case {
        int kind, cube, localScore, length;
        std::string expected;
    };
    // The parts are joined by NUL characters, hence the std::string additions: a single literal
    // would be cut at the first one. The stake is kind times cube, 2 x 4 = 8 points, and is left
    // out for kind 1000. T315 is added when the points complete the local player's match: 3 + 2
    // reaches 5, while 3 + 1 does not. The unlimited match gets no such line.
    const Case cases[] = {
        {2, 4, 0, 0, std::string("T198T271") + '\0' + "(8 points)"},
        {1000, 4, 0, 5, "T198T273"},
        {1, 2, 3, 5, std::string("T198T270") + '\0' + "(2 points)" + '\0' + "T315"},
        {1, 1, 3, 5, std::string("T198T270") + '\0' + "(1 points)"},
        {3, 1, 0, UnlimitedMatch, std::string("T198T272") + '\0' + "(3 points)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CubeValue = c.cube;
        // Length 0 in the table means a game outside a match.
        MatchMode = c.length != 0;
        MatchLength = c.length;
        MatchScores = {0, c.localScore, 0}; // the local side is 1
        EXPECT_EQ(board::resignQuestion(c.kind), c.expected);
    }
    host.messageAnswer = 1;
    HandleServerMessage("Resign:2");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].second, 67);
}

TEST_F(MatchRepliesTest, EachPingIsAnsweredOnceWithItsRoundTrip) {
    TextTable[311] = "server %.2f s";
    TextTable[312] = "%s: %.2f s";
    fakeTicks = 1000;
    board::SendServerPing();
    board::SendOpponentPing();
    // The server ping is addressed to ourselves, so it returns as our own "Ping:me", while the
    // opponent answers his with "PingR". The extra parentheses keep the macro from splitting the
    // braced list at its comma.
    EXPECT_EQ(sent(), (std::vector<std::string>{"@STo:me:#Ping:me:1000", "@STo:bob:#Ping:me:1000"}));
    // Two pings went out, but only one switch-off was reported.
    EXPECT_EQ(pingEnabled, std::vector<bool>{false});

    fakeTicks = 1250;
    // 1250 - 1000 = 250 ticks are shown as 0.25 s. The repeated line finds no ping waiting any
    // more, so it is refused and shows nothing. The opponent's answer at 1500 gives 0.50 s in the
    // same way.
    HandleServerMessage("Ping:me:1000");
    HandleServerMessage("Ping:me:1000");
    fakeTicks = 1500;
    HandleServerMessage("PingR:bob:1000");
    HandleServerMessage("PingR:bob:1000");
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[0], std::make_pair(std::string("server 0.25 s"), 4));
    EXPECT_EQ(host.messages[1], std::make_pair(std::string("bob: 0.50 s"), 4));
    EXPECT_EQ(PingTicks, 1000u);
    EXPECT_EQ(errors.size(), 2u); // the second answer of each
    // Each accepted answer reports true once; the two refused repeats add nothing.
    EXPECT_EQ(pingEnabled, (std::vector<bool>{false, true, true}));
}

TEST_F(MatchRepliesTest, AnswerToOurRequestsIsTakenWhileItWaits) {
    // Finishing by the computer: only after asking, and only once.
    board::RequestAutoFinish();
    EXPECT_EQ(sent(), std::vector<std::string>{"@STo:bob:#Auto:"});
    HandleServerMessage("AutoOk:1");
    EXPECT_TRUE(AutoFinish);
    // StopWaiting ends a wait for the opponent's next message, which would otherwise go on
    // although the computer now finishes the game.
    EXPECT_TRUE(StopWaiting);
    // Cleared by hand, so that a second "AutoOk:1" taken by mistake would show as true again.
    AutoFinish = false;
    HandleServerMessage("AutoOk:1");
    EXPECT_FALSE(AutoFinish);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(MatchRepliesTest, OpponentChatLineJoinsTheGameChat) {
    HandleServerMessage("ModalM:bonjour");
    EXPECT_EQ(chatLines, std::vector<std::string>{"- bonjour"});
    EXPECT_TRUE(errors.empty());
}

// A question opened from the pump runs the pump: a second offer arriving meanwhile is refused, not
// asked on top of the first.
class NestingHost : public FakeGameHost {
public:
    // Plays the part of a message pump that delivers two more messages while the first question is
    // open. The flag is set before they are handled, because "Auto:" opens a question of its own
    // and enters this method again.
    int showMessage(const std::string& text, int flags) override {
        if (!nested) {
            nested = true;
            HandleServerMessage("Resign:1");
            HandleServerMessage("Auto:");
        }
        return FakeGameHost::showMessage(text, flags);
    }
    bool nested = false;
};

TEST_F(MatchRepliesTest, QuestionsOpenedFromThePumpDoNotNest) {
    NestingHost nesting;
    nesting.messageAnswer = 2;
    InstallGameHost(&nesting);
    HandleServerMessage("Resign:2");
    // Put back before the assertions: a failing ASSERT leaves the test at once, and the local host
    // must not stay installed after it is gone.
    InstallGameHost(&host);
    // The "Auto:" question is of another kind and may be asked; the second offer is refused.
    ASSERT_EQ(nesting.messages.size(), 2u);
    // The inner question is finished first, so its refusal is sent before the answer to the outer
    // resignation.
    EXPECT_EQ(sent(), (std::vector<std::string>{"@STo:bob:#AutoOk:0", "@STo:bob:#ResignOk:0"}));
    EXPECT_EQ(errors.size(), 1u);
}

} // namespace
