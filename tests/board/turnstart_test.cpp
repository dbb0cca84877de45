/*
 * Runs StartTurn against global game state and a fake host, then checks the dice, the state and
 * the messages the host recorded. The fixture puts side 1 on roll in the start position; each test
 * sets DiceSeed so that the draws are known. StartTurn changes the globals it reads, so each loop
 * restores GameState, the seed and the opening flag before calling it again.
 */
#include "board/turnstart.h"

#include "board/fakegamehost.h"
#include "board/matchsession.h"
#include "engine/board.h"
#include "engine/gamerecord.h"
#include "foundation/core/random.h"
#include "positions.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class TurnStartTest : public GameHostTest {
protected:
    void SetUp() override {
        GameHostTest::SetUp();
        Checkers = StartCheckerTable();
        RecountBarAndOff();
        SideToPlay = 1;
        CubeValue = 1;
        MaxCube = 64;
        ServerVersion = 20;
        IsComputer = {false, false, false};
        // Gives the record a current position, which receives the dice of the turn.
        GameRecord.AddPosition(1, 0, 1, Checkers);
        GameState = StateTurnStart;
    }
};

} // namespace

TEST_F(TurnStartTest, TheOpeningRollIsNeverADoubleAndTheHigherDieComesFirst) {
    // Seed 10 draws 2, 2, 2, 6.
    struct Case {
        bool opening;
        int die1, die2;
    };
    // The first two draws make 2-2: an ordinary roll keeps it, while an opening roll draws on
    // until the dice differ and ends with 6-2.
    for (const Case& c : {Case{true, 6, 2}, Case{false, 2, 2}}) {
        SCOPED_TRACE(c.opening);
        DiceSeed = 10;
        OpeningRoll = c.opening;
        GameState = StateTurnStart;
        StartTurn(false);
        EXPECT_EQ(GameState, StateMoving);
        EXPECT_EQ(Dice[1], c.die1);
        EXPECT_EQ(Dice[2], c.die2);
        EXPECT_EQ(DoublesRolled, c.die1 == c.die2);
        // TurnSeed holds the seed from before the draws, not the one they leave behind.
        EXPECT_EQ(TurnSeed, 10);
        EXPECT_EQ(GameRecord.Current()->Die1, c.die1);
        EXPECT_FALSE(OpeningRoll);
    }
}

TEST_F(TurnStartTest, ABlockedSideDrawsItsDiceShowsNoneAndLosesTheTurn) {
    // Side 1 has one checker on the bar (index 25) and 14 on point 6. Two opposing checkers on
    // each of points 19 to 24 close every entry, so no roll is playable.
    TBoard closed{};
    closed[25] = 1;
    closed[6] = 14;
    for (int point = 19; point <= 24; ++point)
        closed[static_cast<std::size_t>(point)] = -2;
    Checkers = engine::checkerTableOf(closed, 1);
    RecountBarAndOff();
    Settings.Help.AutoPass = true;
    DiceSeed = 10;
    StartTurn(false);
    EXPECT_EQ(Dice[1], 0);
    EXPECT_EQ(Dice[2], 0);
    EXPECT_EQ(GameState, StateTurnLost);
    // The dice read 0, yet two draws were consumed: the seed must match a generator advanced
    // twice.
    RandomGenerator twoDraws(10);
    twoDraws.below(6);
    twoDraws.below(6);
    EXPECT_EQ(static_cast<std::uint32_t>(DiceSeed), twoDraws.seed());
}

TEST_F(TurnStartTest, AForcedPlayIsMarkedOnlyForServersFromVersion14) {
    // One checker left, on the 24-point: seed 10 rolls 2-2, which it plays in the only way.
    Checkers = testsupport::tableOf(
        {{24, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, testsupport::StartPosition.side2});
    RecountBarAndOff();
    // 13 runs first, before the version 14 case has set ForcedPlay.
    for (const int version : {13, 14}) {
        SCOPED_TRACE(version);
        ServerVersion = version;
        DiceSeed = 10;
        OpeningRoll = false;
        GameState = StateTurnStart;
        StartTurn(false);
        EXPECT_EQ(ForcedPlay, version >= 14);
    }
}

TEST_F(TurnStartTest, TheLocalOfferIsConfirmedOrStoppedAtTheCubesLimit) {
    struct Case {
        const char* name;
        int confirmation; // the answer to text 320
        int maxCube;
        std::uint8_t state;
        std::uint16_t cube;
        bool limitNote;
    };
    const Case cases[] = {
        {"answered no: the turn is not rolled", 2, 64, StateTurnStart, 1, false},
        {"answered yes: taken in the dialog", 1, 64, StateMoving, 2, false},
        {"the cube at its limit: text 17, then the roll", 1, 1, StateMoving, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.messages.clear();
        host.messageAnswer = c.confirmation;
        host.doubleAnswer = 1;
        OpeningRoll = false;
        // An accepted double leaves the cube at 2, so each case starts again from a centred cube
        // at 1.
        CubeValue = 1;
        CubeOwner = 0;
        MaxCube = c.maxCube;
        GameState = StateTurnStart;
        DiceSeed = 5;
        StartTurn(true);
        EXPECT_EQ(GameState, c.state);
        EXPECT_EQ(CubeValue, c.cube);
        ASSERT_FALSE(host.messages.empty());
        // The question comes first even with the cube at its limit; the limit is reported only
        // after a yes.
        EXPECT_EQ(host.messages.front(), std::make_pair(std::string("T320"), 69));
        const bool noted = std::find(host.messages.begin(), host.messages.end(),
                                     std::make_pair(std::string("T17"), 0)) != host.messages.end();
        EXPECT_EQ(noted, c.limitNote);
        if (c.state == StateTurnStart) {
            EXPECT_EQ(Dice[1], 0);
            // An unchanged seed shows that no die was drawn.
            EXPECT_EQ(DiceSeed, 5);
            // Refreshed for the side that is still to roll: the command stays offered.
            EXPECT_TRUE(host.commands[GameCommand::Double]);
        }
    }
}
