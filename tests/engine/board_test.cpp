/*
 * Checks the board helpers by building small positions and comparing what each side sees. A board
 * holds the mover's checkers as positive counts and the opponent's as negative ones, with the
 * mover's bar at 25 and the opponent's at 0. Changing sides therefore turns index i into 25 - i
 * and reverses the sign, the rule behind the expected numbers here.
 */
#include "engine/board.h"

#include <gtest/gtest.h>

namespace {

// Indexes not named in the pairs stay 0, and a repeated index keeps its last count.
TBoard fromPairs(std::initializer_list<std::pair<int, int>> pairs) {
    TBoard board{};
    for (const auto& [index, count] : pairs)
        board[static_cast<std::size_t>(index)] = static_cast<std::int8_t>(count);
    return board;
}

} // namespace

TEST(FlipBoard, TwiceGivesTheStartAndInPlaceEqualsTwoVariables) {
    const TBoard board = fromPairs({{0, -2}, {1, 3}, {6, -1}, {13, 5}, {24, -4}, {25, 1}});
    TBoard flipped{};
    FlipBoard(board, flipped);
    EXPECT_EQ(flipped[25], 2);
    EXPECT_EQ(flipped[24], -3);
    EXPECT_EQ(flipped[19], 1);
    EXPECT_EQ(flipped[0], -1);
    TBoard back{};
    FlipBoard(flipped, back);
    EXPECT_EQ(back, board);
    // Source and target are the same array here, so a flip that wrote 24 before reading it would
    // lose the old value needed for 1.
    TBoard inPlace = board;
    FlipBoard(inPlace, inPlace);
    EXPECT_EQ(inPlace, flipped);
}

TEST(CheckersToBoard, StartPositionFromEitherSide) {
    const CheckerTable table = StartCheckerTable();
    TBoard side1{};
    CheckersToBoard(table, 1, side1);
    EXPECT_EQ(side1, fromPairs({{24, 2}, {13, 5}, {8, 3}, {6, 5}, {1, -2}, {12, -5}, {17, -3}, {19, -5}}));
    TBoard side2{};
    CheckersToBoard(table, 2, side2);
    EXPECT_EQ(side2, fromPairs({{24, 2}, {13, 5}, {8, 3}, {6, 5}, {1, -2}, {12, -5}, {17, -3}, {19, -5}}));
    EXPECT_EQ(table[0].Side, 3);
    EXPECT_EQ(table[31].Zone, ZoneExtra);
    EXPECT_EQ(table[32].Side, 2);
}

TEST(CheckersToBoard, BarCheckersMoveWithTheViewAndBorneOffOnesAreNowhere) {
    CheckerTable table = StartCheckerTable();
    table[16] = {1, ZoneBar2, 0, 2, 0}; // side 2's checker from side 1's point 1 to its bar
    table[1] = {0, ZoneOff, 0, 1, 0};   // one of side 1's back checkers borne off
    TBoard side2{};
    CheckersToBoard(table, 2, side2);
    // Index 25 is side 2's own bar; the same checker appears as -1 at index 0 in side 1's view
    // below.
    EXPECT_EQ(side2[25], 1);
    EXPECT_EQ(side2[24], 1);
    TBoard side1{};
    CheckersToBoard(table, 1, side1);
    EXPECT_EQ(side1[0], -1);
    EXPECT_EQ(side1[24], 1);
    EXPECT_EQ(engine::moverCheckers(side1), 14);
}

TEST(ZoneConversions, PointsOfEitherSideMapToZoneAndSlotAndBack) {
    struct Case {
        std::uint8_t point, side, zone, slot, side1Point;
    };
    // For side 2 the side 1 point is 25 - point: its 13 is 12, the sixth slot of zone 2. Zones 11
    // and 12 are the bars.
    const Case cases[] = {
        {25, 1, 11, 1, 25}, {25, 2, 12, 1, 0}, {0, 2, 11, 1, 25}, {0, 1, 12, 1, 0},  {24, 2, 1, 1, 1},
        {1, 1, 1, 1, 1},    {6, 1, 1, 6, 6},   {7, 1, 2, 1, 7},   {12, 1, 2, 6, 12}, {13, 1, 3, 1, 13},
        {18, 1, 3, 6, 18},  {19, 1, 4, 1, 19}, {24, 1, 4, 6, 24}, {1, 2, 4, 6, 24},  {13, 2, 2, 6, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.point) + "/" + std::to_string(c.side));
        EXPECT_EQ(PointToQuadrant(c.point, c.side), c.zone);
        EXPECT_EQ(PointToSlot(c.point, c.side), c.slot);
        EXPECT_EQ(QuadrantToPoint(c.zone, c.slot), c.side1Point);
    }
}

TEST(ZoneConversions, ZonesWithoutAPointGiveNoPoint) {
    for (std::uint8_t zone : {0, 5, 10, 13, 20, 21, 255})
        EXPECT_EQ(QuadrantToPoint(zone, 1), NoPoint) << int(zone);
    // Slots run from 1 to 6, so 0 and 7 are the nearest values outside.
    EXPECT_EQ(QuadrantToPoint(1, 0), NoPoint);
    EXPECT_EQ(QuadrantToPoint(4, 7), NoPoint);
}

TEST(BoardIsConsistent, RejectsTooManyCheckersAndCheckersOnTheWrongBar) {
    EXPECT_TRUE(engine::boardIsConsistent(fromPairs({{6, 15}, {19, -15}})));
    EXPECT_FALSE(engine::boardIsConsistent(fromPairs({{6, 16}})));
    EXPECT_FALSE(engine::boardIsConsistent(fromPairs({{0, 1}})));
    EXPECT_FALSE(engine::boardIsConsistent(fromPairs({{25, -1}})));
    // Neither point exceeds 15 alone; the limit applies to the sum, here 16.
    EXPECT_FALSE(engine::boardIsConsistent(fromPairs({{3, -10}, {4, -6}})));
}
