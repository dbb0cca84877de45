// endgamegen FILE: writes the bear-off database, the expected number of rolls needed to bear off every
// home board of up to 15 checkers when each roll is played to leave the fewest expected rolls, in
// thousandths rounded to the nearest, as the engine's bearoff.h describes the file.
//
// With every checker home any die can be played while a checker is left: a die bears off from its own
// point, or from the highest point when it is larger than that point, or moves a checker down from a
// higher point. So the plays of a roll are all its step sequences, and the best of them is found step
// by step: after(d, k, p) is the fewest expected rolls left after k steps of the die d from p, and a
// non-double roll d1-d2 is the better of d1 then d2 and d2 then d1. Steps only lower the pip count, so
// the boards are settled in order of their pips, each from boards already settled.

#include "engine/bearoff.h"
#include "foundation/core/bytes.h"
#include "foundation/core/files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using Counts = std::array<int, 7>; // checkers on the points 1..6, [0] unused

constexpr int Boards = BearoffPositions + 1; // the empty board included

int pipsOf(const Counts& c) {
    int pips = 0;
    for (int p = 1; p <= 6; ++p)
        pips += c[static_cast<std::size_t>(p)] * p;
    return pips;
}

// Calls visit(after) for every single step of the die from `board`.
template <typename Visit>
void forEachStep(const Counts& board, int die, Visit&& visit) {
    int highest = 6;
    while (highest > 0 && board[static_cast<std::size_t>(highest)] == 0)
        --highest;
    for (int from = 1; from <= highest; ++from) {
        if (board[static_cast<std::size_t>(from)] == 0) continue;
        if (from < die && from != highest) continue;
        Counts after = board;
        --after[static_cast<std::size_t>(from)];
        if (from > die) ++after[static_cast<std::size_t>(from - die)];
        visit(after);
    }
}

struct Solver {
    std::vector<double> rolls = std::vector<double>(Boards, 0.0);
    // after[(die - 1) * 4 + (k - 1)][index]: the fewest expected rolls left after k steps of the die.
    std::vector<std::vector<double>> after =
        std::vector<std::vector<double>>(24, std::vector<double>(Boards, 0.0));

    double& afterSteps(int die, int k, int index) {
        return after[static_cast<std::size_t>((die - 1) * 4 + (k - 1))][static_cast<std::size_t>(index)];
    }
    // What is left after k more steps of the die from a settled board; the empty board needs nothing.
    double left(int die, int k, const Counts& board) {
        const int index = engine::bearoffIndex(board);
        if (index == 0) return 0.0;
        return k == 0 ? rolls[static_cast<std::size_t>(index)] : afterSteps(die, k, index);
    }

    void settle(const Counts& board) {
        const int index = engine::bearoffIndex(board);
        for (int die = 1; die <= 6; ++die)
            for (int k = 1; k <= 4; ++k) {
                double best = 1e300;
                forEachStep(board, die,
                            [&](const Counts& next) { best = std::min(best, left(die, k - 1, next)); });
                afterSteps(die, k, index) = best;
            }
        double sum = 0;
        for (int d1 = 1; d1 <= 6; ++d1) {
            sum += afterSteps(d1, 4, index);
            for (int d2 = d1 + 1; d2 <= 6; ++d2) {
                double best = 1e300;
                forEachStep(board, d1, [&](const Counts& next) { best = std::min(best, left(d2, 1, next)); });
                forEachStep(board, d2, [&](const Counts& next) { best = std::min(best, left(d1, 1, next)); });
                sum += 2 * best;
            }
        }
        rolls[static_cast<std::size_t>(index)] = 1 + sum / 36;
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: endgamegen FILE\n", stderr);
        return 2;
    }
    // Every home board in the file's order: c6 slowest, c1 fastest.
    std::vector<Counts> boards;
    boards.reserve(Boards);
    Counts c{};
    for (c[6] = 0; c[6] <= 15; ++c[6])
        for (c[5] = 0; c[5] <= 15 - c[6]; ++c[5])
            for (c[4] = 0; c[4] <= 15 - c[6] - c[5]; ++c[4])
                for (c[3] = 0; c[3] <= 15 - c[6] - c[5] - c[4]; ++c[3])
                    for (c[2] = 0; c[2] <= 15 - c[6] - c[5] - c[4] - c[3]; ++c[2])
                        for (c[1] = 0; c[1] <= 15 - c[6] - c[5] - c[4] - c[3] - c[2]; ++c[1])
                            boards.push_back(c);
    for (std::size_t i = 0; i < boards.size(); ++i)
        if (engine::bearoffIndex(boards[i]) != static_cast<int>(i)) {
            std::fprintf(stderr, "endgamegen: the index of board %zu is wrong\n", i);
            return 1;
        }

    std::vector<Counts> byPips(boards.begin() + 1, boards.end());
    std::stable_sort(byPips.begin(), byPips.end(),
                     [](const Counts& a, const Counts& b) { return pipsOf(a) < pipsOf(b); });
    Solver solver;
    for (const Counts& board : byPips)
        solver.settle(board);

    core::ByteWriter out;
    for (int index = 1; index < Boards; ++index) {
        const long thousandths = std::lround(solver.rolls[static_cast<std::size_t>(index)] * 1000);
        if (thousandths < 0 || thousandths > 0xFFFF) {
            std::fprintf(stderr, "endgamegen: a value out of range at index %d\n", index);
            return 1;
        }
        out.u16le(static_cast<std::uint16_t>(thousandths));
    }
    if (out.size() != EndgameFileSize || !core::writeFileAtomic(argv[1], out.data(), core::PublicFileMode)) {
        std::fprintf(stderr, "endgamegen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
