#include "board/boardview.h"

#include "board/animatechecker.h"
#include "board/boardgeometry.h"
#include "board/boardpaint.h"
#include "board/gameflow.h"
#include "board/playermove.h"
#include "engine/board.h"
#include "foundation/core/globals.h"
#include "positions.h"
#include "support/globalsfixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A board laid out by hand: checkers 30 pixels apart, slot 1 of zone 1 at x 508, the left half 230
// pixels further left, the bottom points based at y 444 and the top ones at y 38.
class BoardViewGeometry : public GlobalStateTest {
protected:
    void SetUp() override {
        GlobalStateTest::SetUp();
        ResetBoardGeometry();
        CheckerSize = 30;
        BarX = 318;
        RightPointsX = 516;
        HalfGap = 230;
        BarMidY = 233;
        BottomBaseY = 444;
        TopBaseY = 38;
        PointOffsetX = 0;
        TrayX = 539;
        MirrorWidth = 636;
        DieX[1] = {0, 376, 454};
        DieY[1] = {0, 204, 204};
        CubeX = {71, 71, 71};
        CubeY = {220, 408, 48};
        SideToPlay = 1;
    }
    void TearDown() override {
        ResetBoardGeometry();
        GlobalStateTest::TearDown();
    }
};

QPoint anchor(int zone, int slot, int stack, int side = 1) {
    int x = 0;
    int y = 0;
    SlotScreenPos(static_cast<std::uint8_t>(zone), static_cast<std::uint8_t>(slot),
                  static_cast<std::uint8_t>(stack), static_cast<std::uint8_t>(side), x, y);
    return QPoint(x, y);
}

struct Place {
    int zone, slot;
};

Place hitAt(int x, int y) {
    ClickPos = {x, y};
    std::uint8_t zone = 99;
    std::uint8_t slot = 99;
    PointHitTest(zone, slot);
    return {zone, slot};
}

} // namespace

TEST_F(BoardViewGeometry, CheckersSitOnTheirPointsWithTallStacksStartingAgainFurtherIn) {
    struct Case {
        int zone, slot, stack;
        QPoint expected;
    };
    // Worked out by hand from the layout above. A quarter checker is 7 pixels.
    const std::vector<Case> cases = {
        {1, 1, 0, {508, 444}},  // point 1, bottom right
        {1, 6, 4, {358, 324}},  // point 6, fifth checker
        {2, 6, 2, {128, 384}},  // point 12, bottom left
        {3, 1, 0, {128, 38}},   // point 13, top left
        {4, 6, 0, {508, 38}},   // point 24, top right
        {4, 1, 1, {358, 68}},   // point 19, second checker
        {1, 6, 5, {358, 437}},  // the sixth checker at the height of the first, 7 pixels inside
        {1, 6, 6, {358, 407}},  // the seventh at the height of the second
        {1, 6, 10, {358, 430}}, // the eleventh two quarters inside
        {3, 1, 5, {128, 45}},   // on the top points the shift is downward
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zone " << c.zone << " slot " << c.slot << " stack " << c.stack);
        EXPECT_EQ(anchor(c.zone, c.slot, c.stack), c.expected);
    }
}

TEST_F(BoardViewGeometry, TheBarsStackFromTheMiddleAndTheTraysAndExtrasHaveFixedPlaces) {
    // Side 1's bar: 233 - Round(39.99) + 15, then 40 pixels up per checker, the sixth 7 pixels along.
    EXPECT_EQ(anchor(11, 1, 0), QPoint(318, 208));
    EXPECT_EQ(anchor(11, 1, 1), QPoint(318, 168));
    EXPECT_EQ(anchor(11, 1, 5), QPoint(318, 201));
    // Side 2's bar: Round(39.9) + 233 - 30, then downward.
    EXPECT_EQ(anchor(12, 1, 0), QPoint(318, 243));
    EXPECT_EQ(anchor(12, 1, 2), QPoint(318, 323));
    // The trays: side 1 level with the second checker of point 1, side 2 with the first of point 19.
    EXPECT_EQ(anchor(20, 0, 0, 1), QPoint(553, 414));
    EXPECT_EQ(anchor(20, 0, 0, 2), QPoint(553, 38));
    EXPECT_EQ(anchor(21, 0, 0, 1), QPoint(50, 90));
    EXPECT_EQ(anchor(21, 0, 0, 2), QPoint(590, 90));

    // Mirrored, the points and the tray change sides; the bar and the extras stay.
    Settings.Display.Inverse = true;
    EXPECT_EQ(anchor(1, 1, 0), QPoint(128, 444));
    EXPECT_EQ(anchor(3, 1, 0), QPoint(508, 38));
    EXPECT_EQ(anchor(20, 0, 0, 1), QPoint(83, 414));
    EXPECT_EQ(anchor(11, 1, 0), QPoint(318, 208));
    EXPECT_EQ(anchor(21, 0, 0, 2), QPoint(590, 90));
}

TEST_F(BoardViewGeometry, ASpriteHangsAboveTheBaseOfABottomPointAndBelowATopOne) {
    EXPECT_EQ(board::checkerCorner(1, 1, 0, 1), QPoint(494, 414));
    EXPECT_EQ(board::checkerCorner(4, 6, 0, 1), QPoint(494, 38));
    EXPECT_EQ(board::checkerCorner(11, 1, 0, 1), QPoint(304, 208));
    EXPECT_EQ(board::checkerRect(CheckerRec{2, 1, 1, 1, 1}), QRect(464, 384, 30, 30));
}

TEST_F(BoardViewGeometry, TheTopCheckerIsTheHighestAndTheLaterRecordOnATie) {
    Checkers = StartCheckerTable();
    EXPECT_EQ(TopCheckerAt(1, 6), 15); // five of side 1 on point 6
    EXPECT_EQ(TopCheckerAt(4, 1), 30);
    EXPECT_EQ(TopCheckerAt(1, 2), 0);
    Checkers[3].Stack = 4; // a table with two checkers at the same height
    Checkers[7].Stack = 4;
    EXPECT_EQ(TopCheckerAt(3, 1), 7);
    Checkers[7].Stack = 0;
    EXPECT_EQ(TopCheckerAt(3, 1), 3);
}

TEST_F(BoardViewGeometry, ClicksFindThePointsUpToTheirEdges) {
    struct Case {
        int x, y;
        Place expected;
    };
    // A click at x is taken 14 pixels right, then x' = 522 - that is measured in checker widths and
    // rounded with halves to even: the boundaries fall at x' = 15, 45, 75 ...
    const std::vector<Case> cases = {
        {508, 300, {1, 1}}, // point 1
        {523, 300, {1, 1}}, // the rightmost pixel of the right half
        {524, 300, {0, 0}}, // beyond it
        {493, 300, {1, 1}}, // x' = 15: half of a checker rounds down to slot 1
        {492, 300, {1, 2}}, //
        {464, 300, {1, 2}}, //
        {463, 300, {1, 3}}, // x' = 45: one and a half rounds up to slot 3
        {344, 300, {1, 6}}, // the leftmost pixel of the right half
        {343, 300, {11, 1}},
        {295, 300, {11, 1}},
        {294, 300, {0, 0}}, // the one pixel between the left half and the bar
        {293, 300, {2, 1}}, // point 7
        {128, 300, {2, 6}}, // point 12
        {115, 300, {2, 6}},
        {114, 300, {0, 0}}, // the left half's first pixel maps one short of the right half's span
        {508, 100, {4, 6}}, // point 24
        {128, 100, {3, 1}}, // point 13
        {463, 100, {4, 4}}, // the top row counts from the other end
        {508, 36, {0, 0}},  // above the top row
        {508, 37, {4, 6}},
        {508, 239, {4, 6}}, // the two rows meet in the middle
        {508, 240, {1, 1}},
        {508, 442, {1, 1}},
        {508, 443, {0, 0}}, // below the bottom row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "click at " << c.x << ", " << c.y);
        const Place found = hitAt(c.x, c.y);
        EXPECT_EQ(found.zone, c.expected.zone);
        EXPECT_EQ(found.slot, c.expected.slot);
    }
}

TEST_F(BoardViewGeometry, TheBarIsTheSideToPlaysAndMirroredClicksFindMirroredPoints) {
    SideToPlay = 2;
    EXPECT_EQ(hitAt(320, 300).zone, 12);
    EXPECT_EQ(hitAt(320, 100).slot, 1);
    Settings.Display.Inverse = true;
    EXPECT_EQ(hitAt(128, 300).zone, 1); // point 1 now lies at the left
    EXPECT_EQ(hitAt(128, 300).slot, 1);
    EXPECT_EQ(hitAt(508, 100).zone, 3);
    EXPECT_EQ(hitAt(320, 300).zone, 12);
}

TEST_F(BoardViewGeometry, OnlyTheCubesCornerTakesAClickAndAHitOffersADouble) {
    struct Case {
        int x, y;
        bool hit;
    };
    for (const Case& c : std::vector<Case>{{71, 220, true},
                                           {94, 242, true},
                                           {95, 220, false},
                                           {71, 243, false},
                                           {70, 230, false},
                                           {80, 219, false}}) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        DoubleOffered = !c.hit;
        ClickPos = {c.x, c.y};
        EXPECT_EQ(CubeHitTest(), c.hit ? 1 : 0);
        EXPECT_EQ(DoubleOffered, c.hit);
    }
    // The cube of side 2 lies at the top.
    CubeOwner = 2;
    SideToPlay = 2;
    ClickPos = {75, 50};
    EXPECT_EQ(CubeHitTest(), 2);
}

TEST_F(BoardViewGeometry, ADieTakesAClickOnItsSquareWhileItIsUnused) {
    Dice = {0, 6, 4, 0};
    ClickPos = {436, 264};
    EXPECT_EQ(DieHitTest(false, 1), 1);
    EXPECT_EQ(SelectedDie, 1);
    ClickPos = {454, 204};
    EXPECT_EQ(DieHitTest(false, 1), 2);
    EXPECT_EQ(SelectedDie, 2);
    ClickPos = {437, 204};
    EXPECT_EQ(DieHitTest(false, 1), 0);
    Dice[1] = 0; // used
    ClickPos = {400, 230};
    EXPECT_EQ(DieHitTest(false, 1), 0);
    EXPECT_EQ(SelectedDie, 2);
}

TEST(DestinationSlot, EachSideTravelsItsWayAndLeavesPastItsHome) {
    struct Case {
        int zone, slot, die, side;
        int newZone, newSlot;
    };
    // Points: zone z slot s is point 6 (z - 1) + s of side 1; side 1 counts down, side 2 up.
    const std::vector<Case> cases = {
        {4, 6, 6, 1, 3, 6}, // 24 -> 18
        {3, 1, 1, 1, 2, 6}, // 13 -> 12
        {2, 1, 5, 1, 1, 2}, // 7 -> 2
        {1, 3, 2, 1, 1, 1}, // 3 -> 1
        {1, 6, 6, 1, 0, 6}, // 6 -> off
        {2, 1, 7, 1, 0, 6}, // 7 -> off with a die of 7
        {3, 1, 7, 1, 1, 6}, // 13 -> 6
        {4, 5, 7, 1, 3, 4}, // 23 -> 16
        {1, 1, 6, 2, 2, 1}, // 1 -> 7
        {4, 6, 1, 2, 5, 1}, // 24 -> off (side 2's 1 point)
        {4, 1, 6, 2, 5, 1}, // 19 -> off (side 2's 6 point)
        {3, 6, 7, 2, 5, 1}, // 18 -> off with a die of 7
        {2, 1, 7, 2, 3, 2}, // 7 -> 14
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "zone " << c.zone << " slot " << c.slot << " die " << c.die << " side " << c.side);
        std::uint8_t newSlot = 0;
        std::uint8_t newZone = 0;
        DestinationSlot(static_cast<std::uint8_t>(c.zone), static_cast<std::uint8_t>(c.slot),
                        static_cast<std::uint8_t>(c.die), newSlot, newZone,
                        static_cast<std::uint8_t>(c.side));
        EXPECT_EQ(newZone, c.newZone);
        EXPECT_EQ(newSlot, c.newSlot);
    }
}

namespace {

void placeCheckers(const std::vector<int>& side1, const std::vector<int>& side2) {
    Checkers = testsupport::tableOf({side1, side2});
}

} // namespace

TEST_F(BoardViewGeometry, BearingOffNeedsEveryCheckerHomeAndALargerDieOnlyForTheRearmost) {
    // Side 1: checkers on its 2 and 5 points, the rest off.
    placeCheckers({2, 5, 5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
                  {19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19});
    SideToPlay = 1;
    EXPECT_EQ(BearOffCheck(2, 6), 2); // the 5 point is further back
    EXPECT_EQ(BearOffCheck(2, 2), 0); // the exact die
    EXPECT_EQ(BearOffCheck(5, 6), 0); // the rearmost checker with a larger die
    Checkers[15].Zone = 2;            // one checker out of the home board
    Checkers[15].Slot = 1;
    EXPECT_EQ(BearOffCheck(5, 5), 1);

    // Side 2 bears off from zone 4: slot 6 is its 1 point, slot 1 its 6 point.
    placeCheckers({6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6},
                  {24, 22, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1});
    SideToPlay = 2;
    EXPECT_EQ(BearOffCheck(4, 6), 0); // its 3 point is the rearmost
    EXPECT_EQ(BearOffCheck(6, 6), 2); // its 1 point with a 6 while its 3 point holds a checker
    EXPECT_EQ(BearOffCheck(6, 1), 0);
    Checkers[18].Zone = 4; // a checker back on its 4 point (slot 3)
    Checkers[18].Slot = 3;
    EXPECT_EQ(BearOffCheck(4, 6), 2);

    // With nothing further back its 1 point bears off with a 6.
    placeCheckers({6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6},
                  {24, 24, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1});
    EXPECT_EQ(BearOffCheck(6, 6), 0);
}

TEST(BoardPictures, CubeFacesDiePipsAndTheTrayHint) {
    EXPECT_EQ(board::cubeFace(1), 1);
    EXPECT_EQ(board::cubeFace(2), 2);
    EXPECT_EQ(board::cubeFace(64), 7);
    EXPECT_EQ(board::cubeFace(128), 8);
    EXPECT_EQ(board::cubeFace(256), 8); // past the last face
    EXPECT_EQ(board::cubeFace(0), 1);

    board::PipCell cells[7];
    EXPECT_EQ(board::pipCells(1, cells), 1);
    EXPECT_EQ(board::pipCells(6, cells), 6);
    EXPECT_EQ(board::pipCells(7, cells), 7);
    EXPECT_EQ(board::pipCells(0, cells), 0);
    EXPECT_EQ(board::pipCells(8, cells), 0);
    // Seven pips: the six of a 6 and the centre, so all of the grid but the middle of its top and bottom.
    board::pipCells(7, cells);
    bool grid[3][3] = {};
    for (const board::PipCell& cell : cells)
        grid[cell.column][cell.row] = true;
    EXPECT_FALSE(grid[1][0]);
    EXPECT_FALSE(grid[1][2]);
    EXPECT_TRUE(grid[1][1]);
    EXPECT_TRUE(grid[0][1]);

    EXPECT_EQ(board::formatIntegers("%d checkers borne off, %d left", 3, 12),
              "3 checkers borne off, 12 left");
    EXPECT_EQ(board::formatIntegers("100%% %d %s %d %d", 1, 2), "100% 1 %s 2 0");
}

TEST(AnimateChecker, FramesFollowTheDistanceAndTheSpeed) {
    EXPECT_EQ(board::animationSteps(0, 0, 300, 0, 15), 150);
    EXPECT_EQ(board::animationSteps(0, 0, 3, 4, 0), 40);
    EXPECT_EQ(board::animationSteps(0, 0, 3, 4, 15), 2); // 2.5 rounds to even
    EXPECT_EQ(board::animationSteps(0, 0, 3, 4, 30), 1);
    EXPECT_EQ(board::animationSteps(5, 5, 5, 5, 15), 1); // at least one
}
