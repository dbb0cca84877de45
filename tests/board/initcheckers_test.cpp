/*
 * Fills all 33 checker records with marker values, runs InitCheckers once, and checks which fields
 * it replaces with the start position and which it leaves alone.
 */
#include "board/initcheckers.h"

#include "engine/board.h"
#include "support/globalsfixture.h"

#include <gtest/gtest.h>

class InitCheckersTest : public GlobalStateTest {};

TEST_F(InitCheckersTest, CheckersGoToTheStartingPointsAndKeepTheirSprites) {
    for (int record = 0; record <= 32; ++record) {
        // The filler differs from the expected results, and Sprite gets the record's own index, so
        // an overwritten or swapped sprite shows up below.
        Checkers[static_cast<std::size_t>(record)] = {3, 20, 7, 1, static_cast<std::uint8_t>(record)};
    }
    InitCheckers();
    struct Group {
        int first, last, zone, slot, side;
    };
    // Side 1: 2 on its 24, 5 on 13, 3 on 8, 5 on 6; side 2 on side 1's 1, 12, 17 and 19.
    for (const Group& g :
         {Group{1, 2, 4, 6, 1}, Group{3, 7, 3, 1, 1}, Group{8, 10, 2, 2, 1}, Group{11, 15, 1, 6, 1},
          Group{16, 17, 1, 1, 2}, Group{18, 22, 2, 6, 2}, Group{23, 25, 3, 5, 2}, Group{26, 30, 4, 1, 2}}) {
        for (int record = g.first; record <= g.last; ++record) {
            SCOPED_TRACE(record);
            const CheckerRec& checker = Checkers[static_cast<std::size_t>(record)];
            EXPECT_EQ(checker.Zone, g.zone);
            EXPECT_EQ(checker.Slot, g.slot);
            // Stack counts from 0 within a point: record 5 in the group 3 to 7 must have Stack 2.
            EXPECT_EQ(checker.Stack, record - g.first);
            EXPECT_EQ(checker.Side, g.side);
            EXPECT_EQ(checker.Sprite, record);
        }
    }
    // Record 0 lies outside the eight groups, yet its nonzero filler Stack must be reset.
    EXPECT_EQ(Checkers[0].Stack, 0);
    EXPECT_EQ(Checkers[0].Side, 3);
    // The tray-slice records are the theme's, not the start position's.
    EXPECT_EQ(Checkers[31].Zone, 20);
    EXPECT_EQ(Checkers[31].Sprite, 31);
}
