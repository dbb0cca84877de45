#include "board/playermove.h"

#include "board/animatechecker.h"
#include "board/boardgeometry.h"
#include "board/boardpaint.h"
#include "board/boardsprites.h"
#include "board/boardsurface.h"
#include "board/gameflow.h"
#include "engine/board.h"
#include "engine/gamerecord.h"
#include "engine/movegen.h"
#include "foundation/core/globals.h"
#include "foundation/core/texttable.h"
#include "platform/privatemessages.h"
#include "boardfixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <random>

using testsupport::Position;

namespace {

TBoard boardOf(int side) {
    TBoard board;
    CheckersToBoard(Checkers, static_cast<std::uint8_t>(side), board);
    return board;
}

// Every record of a side is on one place; each point's checkers are of one side and stacked 0, 1, 2 ..;
// the counters agree with the table; no checker is left sliding.
::testing::AssertionResult tableIsSound() {
    std::map<std::pair<int, int>, std::vector<int>> stacks;
    for (int record = 1; record <= 30; ++record) {
        const CheckerRec& rec = Checkers[static_cast<std::size_t>(record)];
        if (rec.Side != (record <= 15 ? 1 : 2))
            return ::testing::AssertionFailure() << "record " << record << " side";
        if (rec.Zone == ZoneOff) continue;
        if (QuadrantToPoint(rec.Zone, rec.Slot) == NoPoint)
            return ::testing::AssertionFailure() << "record " << record << " in zone " << int(rec.Zone);
        stacks[{rec.Zone, rec.Slot}].push_back(record);
    }
    for (const auto& [place, records] : stacks) {
        std::vector<bool> heights(records.size(), false);
        for (const int record : records) {
            const CheckerRec& rec = Checkers[static_cast<std::size_t>(record)];
            if (rec.Side != Checkers[static_cast<std::size_t>(records[0])].Side)
                return ::testing::AssertionFailure()
                       << "both sides on zone " << place.first << " slot " << place.second;
            if (rec.Stack >= records.size() || heights[rec.Stack])
                return ::testing::AssertionFailure() << "stack of record " << record;
            heights[rec.Stack] = true;
        }
    }
    const auto bar = BarCount;
    const auto off = OffCount;
    RecountBarAndOff();
    if (bar != BarCount || off != OffCount) return ::testing::AssertionFailure() << "counters";
    return ::testing::AssertionSuccess();
}

// The smallest rectangle holding every pixel in which two pictures differ.
QRect differingPixels(const QImage& a, const QImage& b) {
    QRect differ;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) differ |= QRect(x, y, 1, 1);
    return differ;
}

class PlayerMoveTest : public BoardViewTest {
protected:
    // A left click on the board, as the move phase hands it on.
    void click(QPoint at) {
        ClickPos = {at.x(), at.y()};
        LeftClick = true;
        RightClick = false;
        TryPlayerMove(false, 0, 0, 0);
    }

    // What the move phase does after a step: the die is used, the other one selected, an entry lowers
    // the bar count.
    void afterStep() {
        ++MovesThisTurn;
        if (BarCount[SideToPlay] != 0) --BarCount[SideToPlay];
        if (!DoublesRolled) {
            Dice[SelectedDie] = 0;
            SelectedDie = static_cast<std::uint8_t>(3 - SelectedDie);
        }
        InvalidateDice();
    }

    // One click that moves a checker from `from` by the selected die: the table becomes what the
    // engine's rule makes of the position, the step is recorded, and the board picture drawn step by
    // step is the picture composed afresh.
    void expectStep(int from) {
        const int side = SideToPlay;
        const std::uint8_t die = Dice[SelectedDie];
        TBoard expected = boardOf(side);
        ASSERT_TRUE(MoveChecker(expected, static_cast<std::uint8_t>(side == 1 ? from : 25 - from), die));
        const int steps = GameRecord.Current()->StepCount;
        click(theme1Click(from));
        ASSERT_TRUE(MoveDone) << takeNote();
        EXPECT_FALSE(MoveRefused);
        EXPECT_EQ(boardOf(side), expected);
        const TRecordNode* node = GameRecord.Current();
        ASSERT_EQ(node->StepCount, steps + 1);
        EXPECT_EQ(node->From[node->StepCount], from);
        EXPECT_EQ(node->StepDie[node->StepCount], die);
        afterStep();
        EXPECT_TRUE(tableIsSound());
        const QImage stepByStep = composed().copy();
        EXPECT_EQ(differingPixels(stepByStep, recomposed()), QRect());
    }

    // A click that is refused with note `text`: nothing changes.
    void expectRefused(int from, int text) {
        const CheckerTable before = Checkers;
        const auto bar = BarCount;
        const auto off = OffCount;
        click(theme1Click(from));
        EXPECT_FALSE(MoveDone);
        EXPECT_TRUE(MoveRefused);
        EXPECT_EQ(takeNote(), Text(text));
        EXPECT_EQ(BarCount, bar);
        EXPECT_EQ(OffCount, off);
        for (std::size_t record = 0; record < Checkers.size(); ++record) {
            EXPECT_EQ(Checkers[record].Zone, before[record].Zone) << record;
            EXPECT_EQ(Checkers[record].Slot, before[record].Slot) << record;
            EXPECT_EQ(Checkers[record].Stack, before[record].Stack) << record;
        }
    }
};

// Side 1 has a checker on the bar and rolled 5 and 3; side 2 has a blot on side 1's 20 point, where
// the 5 enters.
const Position Entering = {
    {25, 24, 24, 13, 13, 13, 13, 8, 8, 8, 6, 6, 6, 6, 6},
    {1, 1, 12, 12, 12, 12, 12, 17, 17, 17, 19, 19, 19, 19, 20},
};

} // namespace

TEST_F(PlayerMoveTest, ACheckerEntersHitsAndTheRefusalsSayWhy) {
    setPosition(Entering, 1, 5, 3);
    ASSERT_EQ(BarCount[1], 1);

    // A checker on the bar enters first.
    expectRefused(13, 36);
    // The 5 enters on the 20 point and hits the blot there, which goes to side 2's bar.
    expectStep(25);
    EXPECT_EQ(Checkers[1].Zone, 4);
    EXPECT_EQ(Checkers[1].Slot, 2);
    EXPECT_EQ(Checkers[30].Zone, ZoneBar2);
    EXPECT_EQ(Checkers[30].Stack, 0);
    EXPECT_EQ(BarCount[2], 1);
    EXPECT_TRUE(checkerShown(1, theme1Corner(20, 0)));
    EXPECT_TRUE(checkerShown(30, QPoint(304, 243))); // the first checker on side 2's bar
    EXPECT_TRUE(pictureShown(QRect(QPoint(309, 213), QSize(20, 20)))) << "side 1's bar";

    // The 3: the opponent's checker, an empty point, a point the opponent holds.
    ASSERT_EQ(SelectedDie, 2);
    expectRefused(17, 38);
    expectRefused(15, 39);
    expectRefused(20, 35);
    expectStep(8);
    EXPECT_TRUE(checkerShown(10, theme1Corner(5, 0)));
    EXPECT_TRUE(pictureShown(QRect(theme1Corner(8, 2) + QPoint(8, 8), QSize(14, 14)))) << "the 8 point's top";
    EXPECT_EQ(GameRecord.Current()->StepCount, 2);
}

TEST_F(PlayerMoveTest, ASecondHitStacksAboveTheFirstOnTheBar) {
    // Side 2 rolled 6 and 1; side 1 has a checker on its bar and blots on its 7 and 2 points.
    setPosition({{25, 7, 2, 6, 6, 6, 6, 6, 8, 8, 8, 13, 13, 13, 13},
                 {1, 1, 12, 12, 12, 12, 12, 17, 17, 17, 19, 19, 19, 19, 19}},
                2, 6, 1);
    expectStep(1); // 1 -> 7 hits
    EXPECT_EQ(Checkers[2].Zone, ZoneBar1);
    EXPECT_EQ(Checkers[2].Stack, 1);
    expectStep(1); // 1 -> 2 hits
    EXPECT_EQ(Checkers[3].Zone, ZoneBar1);
    EXPECT_EQ(Checkers[3].Stack, 2);
    EXPECT_EQ(BarCount[1], 3);
    // Side 1's bar stacks upward from the middle, 40 pixels a checker.
    EXPECT_TRUE(checkerShown(1, QPoint(304, 208)));
    EXPECT_TRUE(checkerShown(2, QPoint(304, 168)));
    EXPECT_TRUE(checkerShown(3, QPoint(304, 128)));
}

TEST_F(PlayerMoveTest, TheLargerDieBearsOffTheRearmostCheckerAndTheLastOneAlways) {
    setPosition({{4, 4, 3, 3, 3, 2, 2, 2, 2, 2, 1, 1, 1, -1, -1},
                 {19, 19, 19, 19, 19, 20, 20, 20, 20, 20, 21, 21, 21, 21, 21}},
                1, 6, 5);
    expectStep(4); // the 6 bears off from the 4 point
    EXPECT_EQ(Checkers[2].Zone, ZoneOff);
    EXPECT_EQ(OffCount[1], 3);
    // Three slices in side 1's tray, from its first place downward.
    const BoardSprites& s = form->Sprites;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(spriteShown(s.Checkers[31], s.SliceMask, QPoint(TrayX, TrayY[1] + i * SliceHeight))) << i;
    EXPECT_TRUE(pictureShown(QRect(TrayX + 2, TrayY[1] + 3 * SliceHeight + 2, 20, 5)));

    expectRefused(2, 34); // the 5 from the 2 point while the 3 and 4 points hold checkers
    expectStep(4);
    EXPECT_EQ(OffCount[1], 4);

    // The last checker goes off even though the 1 then has nothing to play, while with two left the
    // same step must leave the 1 its play.
    // (Side 2 holds side 1's 1 point, so the checker on the 2 point cannot play the 1; 6/5, 5/off would
    // have played both dice.)
    setPosition({{6, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
                 {1, 1, 19, 19, 19, 19, 19, 20, 20, 20, 20, 20, 21, 21, 21}},
                1, 6, 1);
    expectRefused(6, 34);
    Checkers[2].Zone = ZoneOff; // the 2 point's checker is off too
    Checkers[2].Slot = 0;
    RecountBarAndOff();
    form->repaintBoard();
    expectStep(6);
    EXPECT_EQ(OffCount[1], 15);
}

TEST_F(PlayerMoveTest, BearingOffNeedsEveryCheckerHomeAndAStepMustLeaveTheOtherDieItsPlay) {
    // Side 2 rolled 6 and 5 with one checker still on its 7 point (side 1's 18).
    setPosition({{6, 6, 6, 6, 6, 5, 5, 5, 5, 5, 4, 4, 4, 4, 4},
                 {24, 24, 24, 22, 22, 19, 19, 19, 19, 18, -1, -1, -1, -1, -1}},
                2, 6, 5);
    expectRefused(24, 33);
    expectStep(18);        // 18 -> 24 with the 6
    expectRefused(22, 34); // its 3 point with the 5 while its 6 point holds checkers
    expectStep(19);        // its 6 point to its 1 point

    // Side 1 rolled 6 and 1: 13/7 would leave the 1 without a play, while 20/14/13 plays both.
    setPosition({{13, 20, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
                 {12, 12, 19, 19, 6, 6, 24, 24, 24, 24, 24, 23, 23, 23, 23}},
                1, 6, 1);
    expectRefused(13, 37);
    expectStep(20);
    expectStep(14);
}
