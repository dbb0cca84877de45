#pragma once

// An independent statement of what the computer player averages over the rolls, for checking its
// lookahead and its cube estimates.

#include "engine/evaluate.h"
#include "foundation/core/real48.h"
#include "oracle.h"

#include <algorithm>

namespace enginetest {

// Every roll's positions from the oracle of the list the clients count, the best of their static values
// rounded to the 6-byte real as the plays store them (the board's own value when the roll cannot be played),
// doubles weighing half as much as the other rolls or left out; the first dice up to lastFirstDie.
inline double oracleAverage(const TBoard& board, bool skipDoubles, int lastFirstDie = 6) {
    double sum = 0;
    int weight = 0;
    for (int d1 = 1; d1 <= lastFirstDie; ++d1)
        for (int d2 = skipDoubles ? d1 + 1 : d1; d2 <= 6; ++d2) {
            const auto plays = oracleList(board, d1, d2).positions;
            double aux = 1.0;
            double best = plays.empty() ? Evaluate(board, aux) : -1e9;
            for (const TBoard& after : plays)
                best = std::max(best, core::roundToReal48(Evaluate(after, aux)));
            sum += (d1 == d2 ? 1 : 2) * best;
            weight += d1 == d2 ? 1 : 2;
        }
    return sum / weight;
}

inline TBoard flipped(const TBoard& board) {
    TBoard other;
    FlipBoard(board, other);
    return other;
}

} // namespace enginetest
