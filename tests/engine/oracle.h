#pragma once

// Independent brute-force statements of the plays of a roll, for checking the generator. oraclePlays:
// the legal plays by the rules, every ordering of the dice, every checker for every die, all the way
// down; then the positions of the plays that use the most dice, and, when only one die of two can be
// played, those of the larger die if it can be played at all. oracleList: the list as the clients of
// the network count it, which leaves out some of those positions and may list a double's twice.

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

// The list of a roll as every client of the network builds it, stated plainly: the plays tried in the
// fixed order (non-doubles: first start points from the bar down, second ones from the first down, both
// orders of the dice; doubles: four non-increasing start points from those that can ever move), each
// stopped at its first step that fails; a play with the position of any play already listed is dropped,
// whatever the dice of either, except a double played in all four steps; then the plays with the most
// dice are kept, or of one-die plays those of the larger die when one is listed. The positions, sorted,
// one for each play.
struct OracleList {
    std::vector<TBoard> positions;
    int diceUsed = 0;
    std::vector<int> firstDice; // the first step's die of each play, in the order of `positions`
};

inline OracleList oracleList(const TBoard& board, int die1, int die2) {
    struct Listed {
        int steps;
        int firstDie;
        TBoard after;
    };
    std::vector<Listed> list;
    auto tryPlay = [&](const std::vector<std::pair<int, int>>& steps) {
        TBoard after = board;
        int made = 0;
        for (const auto& [from, die] : steps) {
            const auto next = oracleStep(after, from, die);
            if (!next) break;
            after = *next;
            ++made;
        }
        if (made == 0) return;
        const bool compared = !(die1 == die2 && made == 4);
        if (compared)
            for (const Listed& listed : list)
                if (listed.after == after) return;
        list.push_back({made, steps.front().second, after});
    };
    if (die1 != die2) {
        for (int i = 25; i >= 1; --i)
            for (int j = i; j >= 1; --j) {
                tryPlay({{i, die1}, {j, die2}});
                tryPlay({{i, die2}, {j, die1}});
            }
    } else {
        const int d = die1;
        std::vector<int> points;
        for (int p = 25; p >= 1; --p) {
            if (p - d > 0 && board[p - d] <= -2) continue;
            bool own = false;
            for (int q = p; q <= 25 && q <= p + 3 * d; q += d)
                own = own || board[q] > 0;
            if (own) points.push_back(p);
        }
        for (std::size_t i = 0; i < points.size(); ++i)
            for (std::size_t j = i; j < points.size(); ++j)
                for (std::size_t k = j; k < points.size(); ++k)
                    for (std::size_t l = k; l < points.size(); ++l)
                        tryPlay({{points[i], d}, {points[j], d}, {points[k], d}, {points[l], d}});
    }
    OracleList result;
    for (const Listed& listed : list)
        result.diceUsed = std::max(result.diceUsed, listed.steps);
    const int larger = std::max(die1, die2);
    bool largerListed = false;
    for (const Listed& listed : list)
        largerListed = largerListed || listed.firstDie == larger;
    std::vector<std::pair<TBoard, int>> kept;
    for (const Listed& listed : list) {
        if (listed.steps != result.diceUsed) continue;
        if (die1 != die2 && result.diceUsed == 1 && largerListed && listed.firstDie != larger) continue;
        kept.push_back({listed.after, listed.firstDie});
    }
    std::sort(kept.begin(), kept.end());
    for (const auto& [after, firstDie] : kept) {
        result.positions.push_back(after);
        result.firstDice.push_back(firstDie);
    }
    return result;
}

} // namespace enginetest
