#pragma once

// An independent brute-force statement of the legal plays of a roll, for checking the generator: every
// ordering of the dice, every checker for every die, all the way down; then the positions of the plays
// that use the most dice, and, when only one die of two can be played, those of the larger die if it
// can be played at all.

#include "engine/board.h"

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

namespace enginetest {

// One checker of the mover moved by one die under the usual rules: bar first; no landing on two or
// more of the opponent's; a lone opponent checker goes to its bar; bearing off only with every checker
// home, and with a die larger than needed only from the highest occupied point.
inline std::optional<TBoard> oracleStep(const TBoard& board, int from, int die) {
    if (board[from] <= 0) return std::nullopt;
    if (board[25] > 0 && from != 25) return std::nullopt;
    TBoard next = board;
    const int to = from - die;
    if (to >= 1) {
        if (board[to] <= -2) return std::nullopt;
        if (board[to] == -1) {
            next[to] = 0;
            next[0] = static_cast<std::int8_t>(next[0] - 1);
        }
        --next[from];
        ++next[to];
        return next;
    }
    for (int i = 7; i <= 25; ++i)
        if (board[i] > 0) return std::nullopt;
    if (to < 0)
        for (int i = from + 1; i <= 6; ++i)
            if (board[i] > 0) return std::nullopt;
    --next[from];
    return next;
}

struct OracleResult {
    std::set<TBoard> positions;
    int diceUsed = 0; // dice of the plays kept
};

namespace detail {

inline void walk(const TBoard& board, const std::vector<int>& dice, std::size_t used, int firstDie,
                 std::vector<std::pair<int, std::pair<int, TBoard>>>& leaves) {
    leaves.push_back({static_cast<int>(used), {firstDie, board}});
    if (used == dice.size()) return;
    for (int from = 1; from <= 25; ++from)
        if (const auto next = oracleStep(board, from, dice[used]))
            walk(*next, dice, used + 1, used == 0 ? dice[0] : firstDie, leaves);
}

} // namespace detail

inline OracleResult oraclePlays(const TBoard& board, int die1, int die2) {
    std::vector<std::pair<int, std::pair<int, TBoard>>> leaves; // (dice used, (first die, board))
    if (die1 == die2) {
        detail::walk(board, {die1, die1, die1, die1}, 0, 0, leaves);
    } else {
        detail::walk(board, {die1, die2}, 0, 0, leaves);
        detail::walk(board, {die2, die1}, 0, 0, leaves);
    }
    OracleResult result;
    for (const auto& leaf : leaves)
        result.diceUsed = std::max(result.diceUsed, leaf.first);
    if (result.diceUsed == 0) return result;
    const int larger = std::max(die1, die2);
    bool largerPlayable = false;
    if (die1 != die2 && result.diceUsed == 1)
        for (const auto& leaf : leaves)
            largerPlayable = largerPlayable || (leaf.first == 1 && leaf.second.first == larger);
    for (const auto& leaf : leaves)
        if (leaf.first == result.diceUsed && (!largerPlayable || leaf.second.first == larger))
            result.positions.insert(leaf.second.second);
    return result;
}

} // namespace enginetest
