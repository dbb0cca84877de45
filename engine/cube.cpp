#include "engine/cube.h"

#include "engine/bearoff.h"
#include "engine/computer.h"
#include "engine/evaluate.h"
#include "engine/matchequity.h"
#include "foundation/core/globals.h"
#include "foundation/core/scopedvalue.h"

namespace {

constexpr double DoubleScale = 1.1764705882352942; // 1 / 0.85
constexpr double TakeScale = 0.7;

// A win at the present cube already gives the side on roll the match.
bool cubeDecidesMatch() {
    return MatchScores[engine::gameSide(SideToPlay)] + CubeValue >= MatchLength;
}

// The estimate for the mover of Board, on roll: the bear-off database's when it serves both sides
// (Mode 1 doubling, 2 taking), else the average over his rolls.
double estimate(const TBoard& board, std::uint8_t mode) {
    if (BearoffReady(board)) return BearoffCubeValue(board, mode);
    ProgressTotal = 6;
    ProgressCount = 0;
    return engine::rollAverage(board, engine::PollOrder::CountFirst, board).value_or(0.0);
}

// Puts the search state back on every way out of a decision.
class DecisionEnd {
public:
    explicit DecisionEnd(const TBoard& board) : m_board(board) {}
    DecisionEnd(const DecisionEnd&) = delete;
    DecisionEnd& operator=(const DecisionEnd&) = delete;
    ~DecisionEnd() {
        engine::reportProgress(ProgressEnd, &m_board, nullptr, 0);
        AbortSearch = false;
    }

private:
    const TBoard& m_board;
};

} // namespace

bool ComputerDoubles(const CheckerTable& Checkers, std::uint8_t Side, std::uint8_t CubeOwner) {
    if (CubeOwner == engine::otherSide(engine::gameSide(Side))) return false;
    const ScopedValue linear(LinearShape, true);
    TBoard board;
    CheckersToBoard(Checkers, Side, board);
    const ScopedValue mover(engine::moverSide, engine::gameSide(Side));
    engine::reportProgress(ProgressStart, &board, nullptr, 0);
    const DecisionEnd end{board};

    const double value = estimate(board, 1);
    const bool ownsCube = CubeOwner == engine::gameSide(Side);
    const bool nearlyOff = BearoffNearlyOff(board);
    // The chance, then the equity, above which to double; none when the side is nearly off.
    double point = nearlyOff ? 0.0 : ownsCube ? 0.3 : 0.2;
    if (MatchMode) {
        point = MatchDoublePoint(nearlyOff);
        if (!nearlyOff) point += ownsCube ? 0.15 : 0.1;
        point = point - (1 - point);
        if (cubeDecidesMatch()) point = 1000;
    }
    engine::reportProgress(ProgressCubeEstimate, &board, nullptr, value);
    // Too good to double: beyond a single game's worth the side plays on for the gammon.
    return value > point * (CubeFactor + 0.5) * DoubleScale && !(value > 1.0);
}

bool ComputerTakes(const CheckerTable& Checkers, std::uint8_t Side, std::uint8_t) {
    TBoard board;
    CheckersToBoard(Checkers, Side, board);
    const ScopedValue mover(engine::moverSide, engine::gameSide(Side));
    engine::reportProgress(ProgressStart, &board, nullptr, 0);
    const ScopedValue linear(LinearShape, true);
    const DecisionEnd end{board};

    // The doubler's estimate, turned to the taker's.
    const double value = -estimate(board, 2);
    double point = -0.5;
    if (MatchMode) {
        point = MatchTakePoint(BearoffNearlyOff(board));
        point = point - (1 - point);
        if (cubeDecidesMatch()) point = -1000;
    }
    engine::reportProgress(ProgressCubeEstimate, &board, nullptr, value);
    return value > point * (1.5 - CubeFactor) * TakeScale;
}
