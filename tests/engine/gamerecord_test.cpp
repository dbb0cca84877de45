/*
 * Checks how a node takes over a cube, its owner and the checkers, and how a record cuts its tail
 * when a turn is added or cut behind the current node.
 */
#include "engine/gamerecord.h"

#include <gtest/gtest.h>

TEST(TRecordNode, InitStoresTheCubeSignedByItsOwnerAndEveryChecker) {
    CheckerTable table = StartCheckerTable();
    table[1] = {0, ZoneOff, 0, 1, 0};
    table[2] = {1, ZoneBar1, 0, 1, 0};
    TRecordNode node;
    node.From[1] = 5;
    // The node already holds a start point, which Init has to clear.
    node.Init(4, 2, 1, table);
    EXPECT_EQ(node.Cube, -4);
    EXPECT_EQ(node.Zone[1], ZoneOff);
    EXPECT_EQ(node.Zone[2], ZoneBar1);
    EXPECT_EQ(node.Slot[2], 1);
    EXPECT_EQ(node.Zone[30], 4);
    EXPECT_EQ(node.Player, 1);
    EXPECT_EQ(node.From[1], 0);
    node.Init(4, 1, 2, table);
    EXPECT_EQ(node.Cube, 4);
    // A cube at 1 stays positive even for owner 2.
    node.Init(1, 2, 2, table);
    EXPECT_EQ(node.Cube, 1);
}

TEST(TGameRecord, AddPositionDropsTheNodesAfterTheCurrentOne) {
    TGameRecord record;
    const CheckerTable table = StartCheckerTable();
    for (std::uint8_t player : {1, 2, 1})
        record.AddPosition(1, 0, player, table);
    ASSERT_EQ(record.size(), 3u);
    record.SetCurrent(record.First());
    // Nodes two and three go before the new one is added, leaving two.
    record.AddPosition(2, 1, 2, table);
    EXPECT_EQ(record.size(), 2u);
    EXPECT_EQ(record.Current(), record.Last());
    EXPECT_EQ(record.Last()->Cube, 2);
    EXPECT_EQ(record.Last()->Player, 2);
    record.SetCurrent(record.First());
    record.CutAfterCurrent();
    EXPECT_EQ(record.size(), 1u);
    record.Reset();
    EXPECT_EQ(record.Current(), nullptr);
    record.CutAfterCurrent();
    EXPECT_TRUE(record.empty());
}
