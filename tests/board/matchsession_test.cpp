/*
 * Checks the rules around a match: the dice, the right to double, starting, resuming and ending a
 * match, and who won it and by how much. The functions take most of their input from global
 * variables, so a test sets these, calls one function and reads the result or the globals it
 * changed. The dice and doubling tests need only the global-state fixture. The later ones use the
 * fake game host, where BeginMatch leaves its score line and command states. A new checker table
 * has to be followed by RecountBarAndOff before the kind of a win is asked for.
 */
#include "board/matchsession.h"

#include "board/doubleanswer.h"
#include "board/fakegamehost.h"
#include "board/gameflow.h"
#include "board/positiontext.h"
#include "engine/gamerecord.h"
#include "foundation/core/globals.h"
#include "foundation/core/texttable.h"
#include "net/requests.h"
#include "positions.h"
#include "foundation/core/random.h"
#include "support/globalsfixture.h"

#include <gtest/gtest.h>

using MatchSessionTest = GlobalStateTest;

TEST_F(MatchSessionTest, DiceComeFromTheDiceSeedAndLeaveThePlatformGeneratorAlone) {
    // A recognisable seed: if RollDie drew from the shared generator, 777 would have changed by
    // the end.
    PlatformRandom.setSeed(777);
    DiceSeed = 12345;
    std::vector<int> rolls;
    for (int i = 0; i < 10; ++i)
        rolls.push_back(RollDie());
    // 1 + the platform generator's draws below 6 from seed 12345.
    EXPECT_EQ(rolls, (std::vector<int>{3, 2, 1, 4, 4, 3, 3, 1, 1, 6}));
    // 3964786223 is too large for a signed 32-bit integer, where the same bits read as -330181073,
    // so the seed is compared as unsigned.
    EXPECT_EQ(static_cast<std::uint32_t>(DiceSeed), 3964786223u);
    EXPECT_EQ(PlatformRandom.seed(), 777u);
}

TEST_F(MatchSessionTest, TheHiddenSevenDoesNotAdvanceTheSeed) {
    DiceSeed = 12345;
    NextDieSeven = true;
    EXPECT_EQ(RollDie(), 7);
    EXPECT_EQ(DiceSeed, 12345);
    // 3 is also the first roll from seed 12345 in the test above. The seven therefore used up no
    // draw and applied to one roll only.
    EXPECT_EQ(RollDie(), 3);
    NextDieSeven = false;
}

TEST_F(MatchSessionTest, MayDoubleFollowsTheCubeAndMatchRules) {
    struct Case {
        const char* name;
        bool match;
        int length, score1, score2, cube, owner, server;
        bool crawford, opening, expected;
    };
    // Owner 0 is the centred cube. With an unlimited match the cap is 8 on server 19 and 128 on
    // server 20, but a match to 25 stays at 8 even there. The leader may not double at 3-0 of 5
    // because the cube at 2 already completes his match, 3 + 2 = 5. The trailer gets only to 0 + 2
    // and may.
    const Case cases[] = {
        {"money game, centred cube", false, 0, 0, 0, 1, 0, 20, false, false, true},
        {"opening roll", false, 0, 0, 0, 1, 0, 20, false, true, false},
        {"opponent owns the cube", false, 0, 0, 0, 2, 2, 20, false, false, false},
        {"own cube may be redoubled", false, 0, 0, 0, 2, 1, 20, false, false, true},
        {"old server stops at 8", true, UnlimitedMatch, 0, 0, 8, 1, 19, false, false, false},
        {"new server unlimited match goes on", true, UnlimitedMatch, 0, 0, 8, 1, 20, false, false, true},
        {"new server stops at 128", true, UnlimitedMatch, 0, 0, 128, 1, 20, false, false, false},
        {"new server limited match stops at 8", true, 25, 0, 0, 8, 1, 20, false, false, false},
        {"crawford game", true, 5, 0, 4, 1, 0, 20, true, false, false},
        {"leader 3-0 of 5 at cube 2", true, 5, 3, 0, 2, 1, 20, false, false, false},
        {"trailer may double", true, 5, 0, 3, 2, 1, 20, false, false, true},
        {"match against an absent opponent", true, -5, 0, 0, 1, 0, 20, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Side 1 is on turn in each row, so owner 1 is the player's own cube and owner 2 the
        // opponent's.
        SideToPlay = 1;
        MatchMode = c.match;
        MatchLength = c.length;
        MatchScores = {0, c.score1, c.score2};
        CubeValue = static_cast<std::uint16_t>(c.cube);
        CubeOwner = static_cast<std::uint8_t>(c.owner);
        ServerVersion = c.server;
        CrawfordGame = c.crawford;
        OpeningRoll = c.opening;
        EXPECT_EQ(MayDouble(), c.expected);
    }
    // The leader's case again, seen from side 2: 3 + 2 = 5. Server version, Crawford game and
    // opening roll are not set here but kept from the last row of the table, so a new last row can
    // change what this check proves.
    SideToPlay = 2;
    MatchMode = true;
    MatchLength = 5;
    MatchScores = {0, 0, 3};
    CubeValue = 2;
    CubeOwner = 2;
    EXPECT_FALSE(MayDouble());
}

using MatchStartTest = GameHostTest;

TEST_F(MatchStartTest, AResumedMatchTakesItsScoresPositionAndInterruptedRoll) {
    PlayerNames = {"", "Anna", "Bob"};
    OpponentName = "Bob";
    RemoteSide = 2;
    RoleZero = false;
    NewMatchLength = 7;
    ResumeLength = 7;
    ServerScores = {3, 5};
    // The score alone does not make this the Crawford game, since neither 3 nor 5 is one short of
    // 7. CrawfordGame below follows from this flag.
    ResumeRuleFlag = true;
    // Our own save of the start position, cut while the opponent had rolled.
    PositionText = "1PNPPPPUPSPPPKUPPPMPKPPPPRP!!:1:321D";
    BeginMatch();
    EXPECT_TRUE(MatchMode);
    EXPECT_EQ(MatchLength, 7);
    EXPECT_EQ(MatchScores[1], 3); // the opponent is side 2: side 1 has the server's first score
    EXPECT_EQ(MatchScores[2], 5);
    EXPECT_TRUE(CrawfordGame);
    EXPECT_TRUE(NoDoubleBeforeRoll);
    EXPECT_TRUE(OpeningRoll); // the text still holds the starting position
    // Read from the last field of the position text, "321D", without its letter.
    EXPECT_EQ(DiceSeed, 321);
    EXPECT_EQ(SideToPlay, 2);
    EXPECT_FALSE(GameBusy);
    EXPECT_EQ(host.matchLine, "Anna:3 / Bob:5 [7]");
    EXPECT_FALSE(host.commands[GameCommand::Double]);
    ASSERT_EQ(GameRecord.size(), 1u);

    EndMatch();
    EXPECT_FALSE(MatchMode);
    // The match may have brought its own cube limit and beaver rule; leaving it puts the player's
    // settings back.
    EXPECT_EQ(MaxCube, Settings.Rules.VidoMax);
    EXPECT_EQ(NoBeaverRule, Settings.Rules.NoBeaver);
}

TEST_F(MatchStartTest, AnUnreadableStoredPositionLeavesTheMatchStartable) {
    OpponentName = "Bob";
    RemoteSide = 2;
    ResumeLength = 5;
    PositionText = "1PNPPPPUPSPPPKUPPPMPKPPPPRP!!:1:12x";
    Checkers = StartCheckerTable();
    // "12x" is no number, so the exception leaves BeginMatch. GameBusy has to be released on that
    // way out too, not only after a successful start.
    EXPECT_THROW(BeginMatch(), PositionTextError);
    EXPECT_FALSE(GameBusy);
}

TEST_F(MatchStartTest, TheMatchWinnerFollowsTheLengthOrTheScoresOfAnOpenMatch) {
    struct Case {
        int length, score1, score2, winner;
    };
    // With a positive length a side has to reach it: 4-3 of 5 has no winner, and at 5-5 side 2 is
    // named. With a negative length the higher score wins at once, and 2-2 is nobody's.
    const Case cases[] = {{5, 4, 3, 0},  {5, 5, 3, 1},  {5, 2, 6, 2}, {5, 5, 5, 2},
                          {-5, 2, 2, 0}, {-5, 3, 1, 1}, {-5, 0, 1, 2}};
    for (const Case& c : cases) {
        board::MatchInfo match;
        match.length = c.length;
        match.scores = {0, c.score1, c.score2};
        EXPECT_EQ(MatchWinner(match), c.winner) << c.length << " " << c.score1 << "-" << c.score2;
    }
}

TEST_F(MatchStartTest, TheKindOfAWinCountsTheLosersCheckers) {
    using testsupport::Position;
    struct Case {
        const char* name;
        Position position;
        bool gameOver;
        int resignPoints;
        std::uint16_t kind;
    };
    // Side 1 has borne off all its checkers and wins.
    const std::vector<int> allOff(15, -1);
    // The loser's 0 is the bar, and 5 lies in the winner's home. The first row lists 14 checkers
    // instead of 15, so one is off and the win stays single. The dropped cube counts 1 even with a
    // checker on the bar, because GameOver makes the result independent of the board.
    const Case cases[] = {
        {"single: the loser bore off one",
         {allOff, {-1, 19, 19, 19, 19, 19, 20, 20, 20, 20, 21, 21, 21, 22, 22}},
         false,
         0,
         1},
        {"gammon", {allOff, {24, 24, 23, 23, 22, 22, 21, 21, 20, 20, 19, 19, 19, 13, 13}}, false, 0, 2},
        {"backgammon: on the bar",
         {allOff, {0, 24, 23, 23, 22, 22, 21, 21, 20, 20, 19, 19, 19, 13, 13}},
         false,
         0,
         3},
        {"backgammon: in the winner's home",
         {allOff, {5, 24, 23, 23, 22, 22, 21, 21, 20, 20, 19, 19, 19, 13, 13}},
         false,
         0,
         3},
        {"dropped cube", {allOff, {24, 24, 23, 23, 22, 22, 21, 21, 20, 20, 19, 19, 19, 13, 0}}, true, 0, 1},
        {"resignation", {allOff, {24, 24, 23, 23, 22, 22, 21, 21, 20, 20, 19, 19, 19, 13, 13}}, true, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Checkers = testsupport::tableOf(c.position);
        // Brings the bar and borne-off counts in line with the table just replaced; without it
        // they would still describe the previous row.
        RecountBarAndOff();
        SideToPlay = 1;
        GameOver = c.gameOver;
        ResignPoints = c.resignPoints;
        EXPECT_EQ(WinKind(), c.kind);
    }
}
