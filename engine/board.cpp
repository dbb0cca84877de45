/*
 * Converts a backgammon position between two forms: checker records placed by zone and slot, and
 * signed counts per point seen from one side. Records become counts by way of side 1's numbering,
 * and the result is flipped at the end when side 2 asks. The way back walks the counts, hands out
 * records from the owner's range and marks the leftover ones as borne off. The functions work on
 * their arguments and locals, not on the global table.
 */
#include "engine/board.h"

CheckerTable Checkers;

void FlipBoard(const TBoard& Src, TBoard& Dst) {
    // Swapping pairs from both ends makes the in-place case safe.
    for (int i = 0; i <= 12; ++i) {
        // Both counts are read before either is written. With i = 0..12 and 25 - i = 25..13 the
        // loop reaches all 26 entries once: 3 on index 8 becomes -3 on index 17.
        const std::int8_t low = Src[static_cast<std::size_t>(i)];
        const std::int8_t high = Src[static_cast<std::size_t>(25 - i)];
        Dst[static_cast<std::size_t>(25 - i)] = static_cast<std::int8_t>(-low);
        Dst[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(-high);
    }
}

void CheckersToBoard(const CheckerTable& Checkers, std::uint8_t Side, TBoard& Board) {
    TBoard counts{};
    for (int record = 1; record <= 30; ++record) {
        const CheckerRec& checker = Checkers[static_cast<std::size_t>(record)];
        const std::uint8_t point = QuadrantToPoint(checker.Zone, checker.Slot);
        // Checkers that are borne off or being animated come back as NoPoint (255) and are left
        // out of the counts.
        if (point > 25) continue;
        // The owner follows from the record number, not from the record's Side field, so the table
        // must keep 1..15 and 16..30 apart.
        counts[point] = static_cast<std::int8_t>(counts[point] + (record <= 15 ? 1 : -1));
    }
    if (Side == 2)
        FlipBoard(counts, Board);
    else
        Board = counts;
}

std::uint8_t QuadrantToPoint(std::uint8_t Zone, std::uint8_t Slot) {
    switch (Zone) {
    case 1:
    case 2:
    case 3:
    case 4:
        // A slot outside 1..6 belongs to no point; trusting it would put a checker on another quadrant.
        if (Slot < 1 || Slot > 6) return NoPoint;
        // Zone 3, slot 2 gives 2 + 2 * 6 = point 14.
        return static_cast<std::uint8_t>(Slot + (Zone - 1) * 6);
    case ZoneBar1:
        return 25;
    case ZoneBar2:
        return 0;
    default:
        return NoPoint;
    }
}

std::uint8_t PointToQuadrant(std::uint8_t Point, std::uint8_t Side) {
    if (Side == 2) Point = static_cast<std::uint8_t>(25 - Point);
    // The bars must be caught before the division: point 0 would come out as quadrant 1, and point
    // 25 as 24 / 6 + 1 = 5, the code for an animated checker.
    if (Point == 0) return ZoneBar2;
    if (Point == 25) return ZoneBar1;
    return static_cast<std::uint8_t>((Point - 1) / 6 + 1);
}

std::uint8_t PointToSlot(std::uint8_t Point, std::uint8_t Side) {
    if (Side == 2) Point = static_cast<std::uint8_t>(25 - Point);
    if (Point == 0 || Point == 25) return 1;
    // Matches the division in PointToQuadrant: point 14 has 13 / 6 + 1 = zone 3 and 13 % 6 + 1 =
    // slot 2.
    return static_cast<std::uint8_t>((Point - 1) % 6 + 1);
}

CheckerTable StartCheckerTable() {
    struct Group {
        std::uint8_t zone, slot, count;
    };
    // Side 1: 2 on its 24, 5 on 13, 3 on 8, 5 on 6; side 2 the mirror image (side 1's 1, 12, 17, 19).
    constexpr std::array<Group, 4> side1 = {{{4, 6, 2}, {3, 1, 5}, {2, 2, 3}, {1, 6, 5}}};
    constexpr std::array<Group, 4> side2 = {{{1, 1, 2}, {2, 6, 5}, {3, 5, 3}, {4, 1, 5}}};

    CheckerTable table{};
    table[0] = {0, 0, 0, 3, 0};
    auto place = [&table](const std::array<Group, 4>& groups, std::uint8_t side, int record) {
        // The record number runs on from group to group. The counts 2 + 5 + 3 + 5 fill a side's 15
        // records exactly.
        for (const Group& group : groups)
            for (std::uint8_t height = 0; height < group.count && record <= LastCheckerOf(side); ++height)
                table[static_cast<std::size_t>(record++)] = {group.slot, group.zone, height, side, 0};
    };
    place(side1, 1, 1);
    place(side2, 2, 16);
    table[31] = {0, ZoneExtra, 0, 1, 0};
    table[32] = {0, ZoneExtra, 0, 2, 0};
    return table;
}

namespace engine {

int moverCheckers(const TBoard& board) {
    int count = 0;
    for (const std::int8_t n : board)
        if (n > 0) count += n;
    return count;
}

int opponentCheckers(const TBoard& board) {
    int count = 0;
    for (const std::int8_t n : board)
        if (n < 0) count -= n;
    return count;
}

CheckerTable checkerTableOf(const TBoard& board, std::uint8_t side) {
    const std::uint8_t other = side == 1 ? 2 : 1;
    // Supplies record 0 and the two extra sprites; records 1..30 are all overwritten below, as
    // checkers on the board or as borne off.
    CheckerTable table = StartCheckerTable();
    // Next free record by owner, with entry 0 as padding. The side indexes this array, so it must
    // be 1 or 2.
    std::array<int, 3> next = {0, FirstCheckerOf(1), FirstCheckerOf(2)};
    std::array<std::uint8_t, 26> height{};
    for (int index = 0; index <= MoverBar; ++index) {
        const int n = board[static_cast<std::size_t>(index)];
        // Each checker of the count is placed in its owner's numbering.
        const std::uint8_t owner = n > 0 ? side : other;
        // An opponent's count is turned into his own numbering: -2 on index 1 is two checkers on
        // his 24 point.
        const auto point = static_cast<std::uint8_t>(n > 0 ? index : MoverBar - index);
        for (int k = 0; k < (n < 0 ? -n : n) && next[owner] <= LastCheckerOf(owner); ++k)
            table[static_cast<std::size_t>(next[owner]++)] = {
                PointToSlot(point, owner), PointToQuadrant(point, owner),
                height[static_cast<std::size_t>(index)]++, owner, 0};
    }
    for (const std::uint8_t owner : {std::uint8_t{1}, std::uint8_t{2}})
        for (; next[owner] <= LastCheckerOf(owner); ++next[owner])
            table[static_cast<std::size_t>(next[owner])] = {0, ZoneOff, 0, owner, 0};
    return table;
}

bool boardIsConsistent(const TBoard& board) {
    return board[OpponentBar] <= 0 && board[MoverBar] >= 0 && moverCheckers(board) <= CheckersPerSide &&
           opponentCheckers(board) <= CheckersPerSide;
}

} // namespace engine
