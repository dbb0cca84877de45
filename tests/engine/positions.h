#pragma once

// Positions and conversions shared by the engine tests.

#include "engine/board.h"
#include "engine/evaluate.h"
#include "engine/movegen.h"

#include <cstdint>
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
    return engine::checkerTableOf(board, 1);
}

struct PositionWithRoll {
    TBoard board;
    int die1, die2;
};

// Positions of real games, the sides still in contact, each with the roll to play: games from the
// opening in which both sides play one of their three best plays by the static evaluation, with dice
// and choices from a fixed linear congruential sequence, so the set is the same on every machine.
// Every third position of a game is taken, at most `count` in all. Money play, the cube centred at 1.
inline std::vector<PositionWithRoll> contactPositions(std::size_t count) {
    std::vector<PositionWithRoll> positions;
    std::uint32_t seed = 20'240'611;
    auto next = [&seed](std::uint32_t range) {
        seed = seed * 1'664'525u + 1'013'904'223u;
        return (seed >> 16) % range;
    };
    while (positions.size() < count) {
        TBoard board = startBoard();
        for (int turn = 0; turn < 120 && positions.size() < count; ++turn) {
            const int die1 = 1 + static_cast<int>(next(6)), die2 = 1 + static_cast<int>(next(6));
            const engine::Rearmost rearmost = engine::rearmostCheckers(board);
            if (rearmost.mover < rearmost.opponent) break; // a race from here on
            if (turn % 3 == 2) positions.push_back({board, die1, die2});
            TMoveList list;
            const int plays = GenerateMoves(board, static_cast<std::uint8_t>(die1),
                                            static_cast<std::uint8_t>(die2), list, false);
            if (plays > 0) {
                const TMoveNode* play = list.First();
                for (std::uint32_t skip = next(static_cast<std::uint32_t>(std::min(plays, 3))); skip > 0;
                     --skip)
                    play = TMoveList::NextOf(play);
                board = play->After;
            }
            FlipBoard(board, board);
        }
    }
    return positions;
}

} // namespace enginetest
