#include "engine/moverules.h"

#include "foundation/core/globals.h"
#include "positions.h"
#include "support/globalsfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using enginetest::boardOf;

namespace {

// The table of a position seen by `side`, the mover's counts positive.
CheckerTable tableFor(std::uint8_t side, const TBoard& moverView) {
    if (side == 1) return enginetest::tableOf(moverView);
    TBoard side1View;
    FlipBoard(moverView, side1View);
    return enginetest::tableOf(side1View);
}

const TBoard OneDieFits = boardOf({{12, 1}, {1, -2}});              // 12/6 or 12/7, never both
const TBoard SmallerDieOnly = boardOf({{12, 1}, {1, -2}, {6, -2}}); // 12/7 only
const TBoard ClosedBoard =
    boardOf({{25, 1}, {13, 14}, {19, -2}, {20, -2}, {21, -2}, {22, -2}, {23, -2}, {24, -2}});
const TBoard SixPointBlocked = boardOf({{25, 1}, {13, 14}, {19, -2}}); // enters with a 5, not with a 6
const TBoard OneWayToUseBoth = boardOf({{10, 1}, {3, 1}, {4, -2}});    // 6-1: 10/9/3, and 3/2 kills the 6

class MoveRulesTest : public GlobalStateTest {};

} // namespace

TEST_F(MoveRulesTest, RuleQuestionsForEitherSide) {
    struct Case {
        const char* what;
        TBoard board;
        int die1, die2;
        bool cannotPlay, forced, largerOnly;
    };
    const std::vector<Case> cases = {
        {"opening 6-5", enginetest::startBoard(), 6, 5, false, false, false},
        {"opening 1-1", enginetest::startBoard(), 1, 1, false, false, false},
        {"only one die fits", OneDieFits, 6, 5, false, true, true},
        {"only one die fits, dice the other way", OneDieFits, 5, 6, false, true, true},
        {"only the smaller die fits", SmallerDieOnly, 6, 5, false, true, false},
        {"a closed board", ClosedBoard, 6, 5, true, false, true},
        {"one order blocked, the other uses both dice", SixPointBlocked, 6, 5, false, false, false},
        {"doubles never forbid a die", OneDieFits, 3, 3, false, true, false},
    };
    for (std::uint8_t side : {1, 2})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", side " + std::to_string(side));
            const CheckerTable table = tableFor(side, c.board);
            const auto d1 = static_cast<std::uint8_t>(c.die1);
            const auto d2 = static_cast<std::uint8_t>(c.die2);
            EXPECT_EQ(CannotPlay(table, side, d1, d2), c.cannotPlay);
            EXPECT_EQ(IsForcedPlay(table, side, d1, d2), c.forced);
            EXPECT_EQ(MustPlayLargerDie(table, side, d1, d2), c.largerOnly);
        }
}

TEST_F(MoveRulesTest, AZeroDieIsNoDie) {
    const CheckerTable table = enginetest::tableOf(enginetest::startBoard());
    EXPECT_TRUE(CannotPlay(table, 1, 0, 0));
    EXPECT_FALSE(CannotPlay(table, 1, 0, 4));
    EXPECT_TRUE(CannotPlay(tableFor(2, ClosedBoard), 2, 3, 0));
}

TEST_F(MoveRulesTest, CheckerQuestionsMirrorSideTwosPoints) {
    const CheckerTable table = StartCheckerTable();
    // Side 2's back checkers stand on side 1's point 1, its own 24.
    EXPECT_TRUE(CanMoveChecker(table, 2, 1, 6));
    EXPECT_FALSE(CanMoveChecker(table, 2, 1, 5)); // its own 19 is side 1's 6-point
    EXPECT_TRUE(CanMoveChecker(table, 1, 24, 6));
    EXPECT_FALSE(CanMoveChecker(table, 1, 24, 5));
    EXPECT_FALSE(CanMoveChecker(table, 1, 7, 1)); // nothing there
    EXPECT_FALSE(CanMoveChecker(table, 1, 200, 1));
    EXPECT_TRUE(SideCanPlayDie(table, 2, 4));
    EXPECT_FALSE(SideCanPlayDie(tableFor(2, ClosedBoard), 2, 2));
}

TEST_F(MoveRulesTest, AStepMayNotLeaveTheOtherDieDeadWhenBothCouldBePlayed) {
    for (std::uint8_t side : {1, 2}) {
        SCOPED_TRACE("side " + std::to_string(side));
        const CheckerTable table = tableFor(side, OneWayToUseBoth);
        auto point = [side](int own) { return static_cast<std::uint8_t>(side == 1 ? own : 25 - own); };
        EXPECT_TRUE(IsStepAllowed(table, side, point(10), 1, 6)); // 10/9, then 9/3
        EXPECT_FALSE(IsStepAllowed(table, side, point(3), 1, 6)); // 3/2 leaves the 6 nothing
        // When no play uses both dice any step that can be made is allowed.
        const CheckerTable single = tableFor(side, OneDieFits);
        EXPECT_TRUE(IsStepAllowed(single, side, point(12), 5, 6));
    }
}

TEST_F(MoveRulesTest, RaceAndPipCounts) {
    EXPECT_FALSE(IsRace(StartCheckerTable()));
    EXPECT_TRUE(IsRace(enginetest::tableOf(boardOf({{6, 3}, {2, 1}, {19, -4}}))));
    // Side 2 on its bar is behind every checker of side 1.
    EXPECT_FALSE(IsRace(enginetest::tableOf(boardOf({{6, 3}, {0, -1}, {19, -4}}))));
    EXPECT_FALSE(IsRace(enginetest::tableOf(boardOf({{6, 3}}))));

    std::uint16_t pips1 = 0, pips2 = 0;
    GetPipCounts(StartCheckerTable(), pips1, pips2);
    EXPECT_EQ(pips1, 167);
    EXPECT_EQ(pips2, 167);
    // Side 1: the bar (25) and two on 6; side 2: its bar (25) and one on its own 5-point.
    GetPipCounts(enginetest::tableOf(boardOf({{25, 1}, {6, 2}, {0, -1}, {20, -1}})), pips1, pips2);
    EXPECT_EQ(pips1, 37);
    EXPECT_EQ(pips2, 30);
}
