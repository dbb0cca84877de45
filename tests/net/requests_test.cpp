/*
 * The requests to the game server are run against a recording link and compared with the exact
 * text they write. A test sets the global game state, makes the request, then reads link.written()
 * and the globals that the call changed. Writes accumulate on the link, so the loops over cases
 * clear link.writes before each send. Effects on the lobby are seen through callbacks placed in
 * net::lobbyHooks(), and queued replies in SystemRing stand in for the server where a request
 * waits.
 */
#include "netfixture.h"

#include "engine/board.h"
#include "foundation/core/globals.h"
#include "net/dispatcher.h"
#include "net/lobbyhooks.h"
#include "net/protocol.h"
#include "net/requests.h"
#include "net/rings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

// The colon separates fields and the bar ends a message, so neither may appear inside a field.
// Both become the same byte 0x81, which makes the escape lossy: a bar comes back as a colon.
TEST(FieldEscaping, ColonsAndBarsBecome129AndBothStandInsReadBackAsColons) {
    // The literal is split because a hex escape takes every hex digit that follows it: written in
    // one piece, \x81b would be read as a single, different escape.
    EXPECT_EQ(EscapeField("a:b|c"), "a\x81"
                                    "b\x81"
                                    "c");
    EXPECT_EQ(EscapeField("plain \xE0 text"), "plain \xE0 text");
    EXPECT_EQ(UnescapeField("a\x80"
                            "b\x81"
                            "c"),
              "a:b:c");
    EXPECT_EQ(UnescapeField(EscapeField("x:y")), "x:y");
}

TEST_F(NetTest, RequestsAreSentInTheirExactForm) {
    struct Case {
        const char* name;
        std::function<void()> send;
        // Compared with everything the request wrote, so a request that sends two messages has
        // both here, in their order.
        std::string written;
    };
    // The fourth argument of SendGameResult decides whether @EndG2 goes out ahead of @EndG: -5
    // adds it, 5 does not. Its number is 5 for the score 7:4 and 3 for 2:3, so it does not exceed
    // the length without its sign. A resume normally becomes @Inv with the match number after a #,
    // but against the computer it becomes @Replay and the accompanying text is not sent.
    const Case cases[] = {
        {"computer invitation", [] { SendInvitation("Quorvalindo", 5, "salut"); },
         "@Play:Quorvalindo:5$salut|"},
        {"invitation", [] { SendInvitation("anna", 9999, ""); }, "@Inv:anna:9999$|"},
        {"acceptance", [] { SendInvitationAccept("bob", 7, "ok"); }, "@Play:bob:7$ok|"},
        {"refusal", [] { SendInvitationRefusal("bob", 7, "non"); }, "@Refuse:bob:7$non|"},
        {"result, absent opponent", [] { SendGameResult(7, 4, true, -5); }, "@EndG2:5|@EndG:7:4:Y|"},
        {"result, capped below", [] { SendGameResult(2, 3, false, -5); }, "@EndG2:3|@EndG:2:3:N|"},
        {"result", [] { SendGameResult(7, 4, true, 5); }, "@EndG:7:4:Y|"},
        {"resume", [] { SendResumeInvitation(88, "anna > 3 \xE0 1 [7]", "on reprend"); },
         "@Inv:anna > 3 \xE0 1 [7]:#88$on reprend|"},
        {"resume against the computer", [] { SendResumeInvitation(12, "Quorvalindo > 1 \xE0 0 [5]", "x"); },
         "@Replay:12$|"},
        {"client version", [] { SendClientVersion(); }, "@Ver:196642|"},
        {"card", [] { RequestPlayerCard("anna"); }, "@GetInfo:anna|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, written() would still contain the messages of the earlier cases.
        link.writes.clear();
        c.send();
        EXPECT_EQ(link.written(), c.written);
    }
}

// The negative length in brackets, [-7], marks the opponent as absent: the request is @Replay,
// where the positive [7] of a human opponent gives @Inv.
TEST_F(NetTest, AResumeAgainstAnAbsentOpponentRemembersHim) {
    SendResumeInvitation(88, "x: carl > 3 \xE0 1 [-7]", "t");
    EXPECT_EQ(link.written(), "@Replay:88$|");
    EXPECT_EQ(AbsentOpponent, "carl");
    // Without the "x: " in front no name is taken. The "carl" left by the first call must be
    // replaced by an empty name, not kept.
    SendResumeInvitation(89, "carl > 3 \xE0 1 [-7]", "t");
    EXPECT_EQ(AbsentOpponent, "");
}

TEST_F(NetTest, ThePlayerCardEscapesItsFreeTextsAndCarriesFiveOptionLetters) {
    NextLanguage = 1;
    SendPlayerInfo("bob", "pw", "a:b|c", "free", true, true, true, false, false, "x:y");
    // Both free texts are escaped, "a:b|c" and "x:y", so the colons that remain in the line are
    // real field separators.
    EXPECT_EQ(link.written(), "@SetInfo:bob:pw:a\x81"
                              "b\x81"
                              "c:free:F:x\x81"
                              "y:TFFFT|");

    link.writes.clear();
    NextLanguage = 2;
    // An overlong field must not push out the option letters. The head has 16 characters, so 232
    // of the 300 n's fit before the line is cut at 248. The colon and five letters are added after
    // the cut, giving 254 characters before the closing bar.
    SendPlayerInfo("bob", "pw", std::string(300, 'n'), "", true, false, false, true, true, "");
    const std::string head = "@SetInfo:bob:pw:";
    EXPECT_EQ(link.written(), head + std::string(248 - head.size(), 'n') + ":FTFTF|");
}

TEST_F(NetTest, ACardRequestDisablesTheCardCommandsAndNotesItsTime) {
    // A fixed clock makes the noted time predictable: the request must store exactly 4242.
    testclock::install(4242);
    int started = 0;
    net::lobbyHooks().cardRequestStarted = [&] { ++started; };
    RequestPlayerCard("anna");
    EXPECT_EQ(started, 1);
    EXPECT_EQ(CardRequestTime, 4242);
}

TEST_F(NetTest, AvailabilityFollowsTheHoldPreferenceAndTheServerVersion) {
    struct Case {
        bool connected;
        bool hold;
        int version;
        std::string written;
        int refusals;
    };
    // Version 17 gets @Dispo even when invitations are held, followed by @NoInv, while version 18
    // gets @NoInv alone. Without a connection nothing is written and the refusal hook is not
    // called, although the preference is set.
    const Case cases[] = {
        {true, false, 17, "@Dispo:|", 0},
        {true, true, 17, "@Dispo:|@NoInv:|", 1},
        {true, true, 18, "@NoInv:|", 1},
        {false, true, 18, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        link.writes.clear();
        int refusals = 0;
        net::lobbyHooks().holdInvitations = [&] { return c.hold; };
        net::lobbyHooks().refuseInvitations = [&] { ++refusals; };
        Connected = c.connected;
        ServerVersion = c.version;
        // Set again for each case, because SendAvailability clears the opponent in all of them,
        // the unconnected one included.
        OpponentName = "anna";
        SendAvailability();
        EXPECT_EQ(link.written(), c.written);
        EXPECT_EQ(refusals, c.refusals);
        EXPECT_EQ(OpponentName, "");
    }

    // Connected is still false from the last case, so closing the lobby's modal state does not
    // depend on a connection. The starting value -1 tells a hook that was not called from one that
    // was given 0.
    int result = -1;
    net::lobbyHooks().lobbyVisible = [] { return true; };
    net::lobbyHooks().setLobbyModalResult = [&](int value) { result = value; };
    ReopenLobby = true;
    SendAvailability();
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(ReopenLobby);
}

TEST_F(NetTest, TheUnfinishedMatchRequestUsesTheLoginWithoutItsConnectionSuffix) {
    // Only the part before "-N" may reach the server: "bob-N°2" is asked for as "bob".
    net::lobbyHooks().loginField = [] {
        return std::string("bob-N\xB0"
                           "2");
    };
    int resets = 0;
    int emptied = 0;
    net::lobbyHooks().resetUnfinishedMatches = [&] { ++resets; };
    // The callback runs before the request returns, since its count is checked directly afterwards
    // without handling any events.
    RequestUnfinishedMatches([&] { ++emptied; });
    EXPECT_EQ(link.written(), "@Match:bob|");
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(emptied, 1);
}

TEST_F(NetTest, NoRelayIdentifierIsAskedForAnOpponentWhoIsNotConnected) {
    // The computer has no relay identifier, so PeerId becomes "-1" at once and the server is not
    // asked.
    OpponentName = ComputerOpponentName;
    RequestPeerId();
    EXPECT_EQ(PeerId, "-1");
    EXPECT_TRUE(link.writes.empty());

    OpponentName = "carl";
    // A negative resume length together with an AbsentOpponent equal to the opponent's name means
    // that he is not connected. PeerId is "-1" again, but his rating is requested.
    ResumeLength = -5;
    AbsentOpponent = "carl";
    RequestPeerId();
    EXPECT_EQ(PeerId, "-1");
    EXPECT_EQ(link.written(), "@GetElo:carl|");
}

TEST_F(NetTest, ThePositionIsSavedAsTheSideToPlaySeesIt) {
    // Side 2's checker from side 1's point 1 is on its bar, side 1 owns a cube of 2.
    const CheckerTable start = StartCheckerTable();
    CheckerTable onBar = start;
    // Only this one entry differs from the start table, so in the saved text just the last two
    // checker letters change, from RP to QQ.
    onBar[16] = {1, ZoneBar2, 0, 2, 0};
    struct Case {
        const char* name;
        const CheckerTable* table;
        int side, owner, version, remote;
        bool roleZero, final;
        std::string text;
    };
    // The leading digit follows roleZero: 0 when it is set, 1 otherwise. With version 17 the final
    // flag changes nothing, so the second and third texts are equal. With version 18 a final save
    // ends in TurnSeed and a D, 555D, instead of DiceSeed, and the checkers are written from the
    // other side when the side to play is the remote one.
    const Case cases[] = {
        {"start", &start, 1, 0, 17, 2, false, false, "1PNPPPPUPSPPPKUPPPMPKPPPPRP!!:1:12345"},
        {"side 2 to play", &onBar, 2, 1, 17, 2, true, false, "0PNPPPPUPSPPPKUPPPMPKPPPPQQ!#:2:12345"},
        {"final, old server", &onBar, 2, 1, 17, 2, true, true, "0PNPPPPUPSPPPKUPPPMPKPPPPQQ!#:2:12345"},
        {"final, remote to play", &onBar, 2, 1, 18, 2, true, true, "0OOPPPPUPSPPPKUPPPMPKPPPPRP!\":2:555D"},
        {"final, local to play", &onBar, 2, 1, 18, 1, true, true, "0PNPPPPUPSPPPKUPPPMPKPPPPQQ\"#:2:555D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        link.writes.clear();
        // The position is read from globals, so each case sets all those it depends on and
        // inherits nothing from the case before.
        Checkers = *c.table;
        SideToPlay = static_cast<std::uint8_t>(c.side);
        CubeOwner = static_cast<std::uint8_t>(c.owner);
        CubeValue = c.owner == 0 ? 1 : 2;
        ServerVersion = c.version;
        RemoteSide = c.remote;
        RoleZero = c.roleZero;
        DiceSeed = 12345;
        TurnSeed = 555;
        // Both flags start opposite to the value expected after the call, which proves that the
        // save itself changes them.
        FirstPositionStored = false;
        SaveAcknowledged = true;
        SendSavePosition(c.final);
        EXPECT_EQ(link.written(), "@Save:" + c.text + "|@X:|");
        EXPECT_TRUE(FirstPositionStored);
        EXPECT_FALSE(SaveAcknowledged);
    }

    link.writes.clear();
    // A spectator must not store a position of a match he only watches.
    Watching = true;
    SendSavePosition(false);
    EXPECT_TRUE(link.writes.empty());
}

TEST_F(NetTest, APurgeWaitEndsAtOnceWhenItsReplyIsAlreadyQueued) {
    Connected = true;
    OpponentName = "anna";
    RemoteSide = 2;
    // The move left over from the match must be gone afterwards, or the next match would read it.
    GameRing.Push("stale move");
    // The reply is queued before the request is made, so the wait finds it without any event from
    // a connection.
    SystemRing.Push("Purge:");
    bool busyMeanwhile = false;
    // busyMeanwhile starts false, so it becomes true only if this handler runs and GameBusy is set
    // at that moment. The system message behind the reply is thus handled before the wait releases
    // the game.
    net::registerServerHandler("Add:", [&](const std::string&) { busyMeanwhile = GameBusy; });
    SystemRing.Push("Add:x");
    LeaveMatch();
    EXPECT_EQ(link.written(), "@Purge:|");
    EXPECT_TRUE(PurgeReplied);
    EXPECT_TRUE(busyMeanwhile);
    EXPECT_FALSE(GameBusy);
    EXPECT_TRUE(GameRing.Empty());
    EXPECT_EQ(OpponentName, "");
    EXPECT_EQ(RemoteSide, 0);
}

TEST_F(NetTest, APurgeThatTheServerNeverAnswersIsGivenUp) {
    Connected = true;
    // The limit is a global: it is shortened to keep the test quick and put back right after the
    // call, so that other tests keep the normal one.
    const int kept = net::PurgeReplyTimeoutMs;
    net::PurgeReplyTimeoutMs = 50;
    PurgeAndWait();
    net::PurgeReplyTimeoutMs = kept;
    EXPECT_EQ(link.written(), "@Purge:|");
    // Giving up also sets PurgeReplied, so no later code goes on waiting. Only the traced error
    // tells this end from a real reply.
    EXPECT_TRUE(PurgeReplied);
    EXPECT_FALSE(GameBusy);
    EXPECT_TRUE(tracedError("@Purge: no reply"));
}

TEST_F(NetTest, APurgeWithoutConnectionEndsAndLeavesNoPurgePending) {
    Connected = false;
    OpponentName = "anna";
    PurgeAndWait();
    EXPECT_TRUE(PurgeReplied);
    // PurgeAndWait leaves the opponent's name alone; in the test of LeaveMatch above it is
    // cleared.
    EXPECT_EQ(OpponentName, "anna");
}

TEST_F(NetTest, TheLoginLineCarriesTheClientInformationAndIsTracedMasked) {
    // Tracing depends on this level; at its default no line would be recorded and the masking
    // could not be checked.
    SysopLevel = 1;
    LocalAddress = "10.0.0.2";
    ThemeChar = '3';
    Settings.Net.IdPub = "ZL-FR-1-34";
    SendLogin("bob", "secret");
    const std::string line = link.written();
    const std::string head = "@New:bob:secret:34_32-";
    const std::string tail = "-ZL-FR-1-34:10.0.0.2|";
    // The head and the tail must both match before the middle is cut out by their lengths, hence
    // ASSERT and not EXPECT.
    ASSERT_EQ(line.rfind(head, 0), 0u) << line;
    ASSERT_EQ(line.compare(line.size() - tail.size(), tail.size(), tail), 0) << line;
    // In between: the screen width, the theme and the platform's major and minor version.
    const std::string middle = line.substr(head.size(), line.size() - head.size() - tail.size());
    // In a middle such as "800-3-5.1" the theme is found at 3, so the width is "800" and the
    // version begins at 6, after the three characters "-3-".
    const std::size_t themeAt = middle.find("-3-");
    ASSERT_NE(themeAt, std::string::npos) << middle;
    EXPECT_EQ(middle.substr(0, themeAt).find_first_not_of("0123456789"), std::string::npos);
    const std::string version = middle.substr(themeAt + 3);
    EXPECT_EQ(version.find_first_not_of("0123456789."), std::string::npos);
    EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 1);
    // Exactly one line must exist before the first is read; an empty list would make traceLines[0]
    // invalid.
    ASSERT_EQ(traceLines.size(), 1u);
    EXPECT_EQ(traceLines[0].find("secret"), std::string::npos);
}
