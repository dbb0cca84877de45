#pragma once

// Positions and conversions shared by the engine tests.

#include "engine/board.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace enginetest {

// A board from (index, count) pairs, the mover's counts positive.
inline TBoard boardOf(std::initializer_list<std::pair<int, int>> counts) {
    TBoard board{};
    for (const auto& [index, count] : counts)
        board[static_cast<std::size_t>(index)] = static_cast<std::int8_t>(count);
    return board;
}

// The start position seen by either side.
inline TBoard startBoard() {
    return boardOf({{1, -2}, {6, 5}, {8, 3}, {12, -5}, {13, 5}, {17, -3}, {19, -5}, {24, 2}});
}

struct NamedPosition {
    const char* name;
    TBoard board;
};

// Positions of the kinds that stress generation and evaluation differently; the tests check them
// against the oracle and the benchmarks time them.
inline const std::vector<NamedPosition>& namedPositions() {
    static const std::vector<NamedPosition> positions = {
        {"opening", startBoard()},
        {"middle game with blots", boardOf({{24, 1},
                                            {20, 1},
                                            {13, 4},
                                            {10, 1},
                                            {8, 2},
                                            {6, 4},
                                            {5, 2},
                                            {1, -2},
                                            {3, -1},
                                            {12, -4},
                                            {15, -1},
                                            {17, -3},
                                            {19, -3},
                                            {22, -1}})},
        {"back game", boardOf({{24, 2},
                               {22, 2},
                               {20, 1},
                               {6, 3},
                               {5, 3},
                               {4, 2},
                               {3, 2},
                               {2, -2},
                               {7, -3},
                               {8, -2},
                               {9, -3},
                               {10, -2},
                               {11, -2},
                               {19, -1}})},
        {"two on the bar against a five-point board",
         boardOf(
             {{25, 2}, {13, 5}, {8, 3}, {6, 5}, {19, -3}, {20, -2}, {21, -2}, {22, -2}, {23, -2}, {12, -4}})},
        {"bear-off race", boardOf({{6, 3},
                                   {5, 3},
                                   {4, 2},
                                   {3, 3},
                                   {2, 2},
                                   {1, 2},
                                   {19, -3},
                                   {20, -4},
                                   {21, -2},
                                   {22, -2},
                                   {23, -2},
                                   {24, -2}})},
        {"bear-off against a checker on the bar",
         boardOf({{6, 2}, {5, 3}, {4, 1}, {2, 4}, {1, 1}, {0, -1}, {3, -1}, {19, -5}, {20, -4}, {21, -4}})},
    };
    return positions;
}

// A checker table holding `board` as side 1 sees it (side 1's checkers positive); checkers that are
// not on the board are borne off.
inline CheckerTable tableOf(const TBoard& board) {
    CheckerTable table = StartCheckerTable();
    int next1 = FirstCheckerOf(1);
    int next2 = FirstCheckerOf(2);
    for (int index = 0; index <= 25; ++index) {
        const int n = board[static_cast<std::size_t>(index)];
        for (int k = 0; k < (n < 0 ? -n : n); ++k) {
            const std::uint8_t side = n > 0 ? 1 : 2;
            const auto point = static_cast<std::uint8_t>(side == 1 ? index : 25 - index);
            int& record = side == 1 ? next1 : next2;
            table[static_cast<std::size_t>(record++)] = {PointToSlot(point, side),
                                                         PointToQuadrant(point, side),
                                                         static_cast<std::uint8_t>(k), side, 0};
        }
    }
    for (; next1 <= LastCheckerOf(1); ++next1)
        table[static_cast<std::size_t>(next1)] = {0, ZoneOff, 0, 1, 0};
    for (; next2 <= LastCheckerOf(2); ++next2)
        table[static_cast<std::size_t>(next2)] = {0, ZoneOff, 0, 2, 0};
    return table;
}

} // namespace enginetest
