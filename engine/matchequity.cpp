#include "engine/matchequity.h"

#include "engine/board.h"
#include "foundation/core/globals.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int TableDistance = 15;

// Of a formula value, the part above 0.95 is squeezed toward 1 so that the chance stays below it; a
// value below 0 gets the same treatment seen from the other side. Values in between stand.
double capFormula(double x) {
    if (x > 0.95) return 0.95 + 0.05 * (x - 0.95) / x;
    if (x < 0) {
        double y = 1 - x;
        y = 0.95 + 0.05 * (y - 0.95) / y;
        return 1 - y;
    }
    return x;
}

// The two sides of a cube decision: the side on roll (the doubler) and the other one.
struct CubeSides {
    std::uint8_t doubler;
    std::uint8_t other;
};

CubeSides cubeSides() {
    const std::uint8_t doubler = engine::gameSide(SideToPlay);
    return {doubler, static_cast<std::uint8_t>(3 - doubler)};
}

// The match-winning chances of the side with `own` points, its opponent having `opp`, once the game
// is over: lost or won at the present cube [0], twice it [1] and four times it [2]. A side that reaches
// the match length has won.
struct Outcomes {
    std::array<double, 3> lose;
    std::array<double, 3> win;
};

Outcomes outcomesFor(int own, int opp) {
    Outcomes outcomes{};
    for (std::size_t k = 0; k < 3; ++k) {
        const int points = CubeValue << k;
        const int oppScore = opp + points;
        outcomes.lose[k] = MatchLength - oppScore <= 0
                               ? 0.0
                               : MatchEquity(own - oppScore, MatchLength - own, MatchLength - oppScore);
        const int score = own + points;
        outcomes.win[k] =
            MatchLength - score <= 0 ? 1.0 : MatchEquity(score - opp, MatchLength - score, MatchLength - opp);
    }
    return outcomes;
}

} // namespace

double MatchEquity(int Lead, int NeedSelf, int NeedOpp) {
    if (NeedSelf <= TableDistance && NeedOpp <= TableDistance) {
        if (NeedSelf <= 0) return 1.0;
        if (NeedOpp <= 0) return 0.0;
        return MatchEquityTable[static_cast<std::size_t>(NeedSelf)][static_cast<std::size_t>(NeedOpp)] * 0.01;
    }
    return capFormula(0.5 + (0.85 * Lead) / (std::max(NeedSelf, NeedOpp) + 6));
}

double MatchEquityForScore(int Score, int OppScore, int Length) {
    return MatchEquity(Score - OppScore, Length - Score, Length - OppScore);
}

double MatchTakePoint(bool IgnoreRedouble) {
    const auto [doubler, taker] = cubeSides();
    // The taker's chances: dropping gives the doubler the present cube; taking plays for twice as much,
    // or four times after a redouble.
    const Outcomes o = outcomesFor(MatchScores[taker], MatchScores[doubler]);
    const double drop = o.lose[0];
    double point = o.win[1] == o.lose[1] ? 1.0 : (drop - o.lose[1]) / (o.win[1] - o.lose[1]);
    if (!IgnoreRedouble && o.win[2] != o.lose[2])
        point = std::min(point, (drop - o.lose[2]) / (o.win[2] - o.lose[2]));
    return point;
}

double MatchDoublePoint(bool IgnoreRedouble) {
    const auto [doubler, other] = cubeSides();
    // What the doubler risks by playing for twice the cube when he loses, against what he gains when he
    // wins; and the same for four times the cube after a redouble.
    const Outcomes o = outcomesFor(MatchScores[doubler], MatchScores[other]);
    const double risk = std::abs(o.lose[0] - o.lose[1]), gain = std::abs(o.win[0] - o.win[1]);
    double point = risk + gain == 0 ? 1.0 : risk / (risk + gain);
    if (!IgnoreRedouble) {
        const double risk4 = std::abs(o.lose[0] - o.lose[2]), gain4 = std::abs(o.win[0] - o.win[2]);
        if (risk4 + gain4 != 0) point = std::max(point, risk4 / (risk4 + gain4));
    }
    return point;
}
