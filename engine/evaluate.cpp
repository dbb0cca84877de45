#include "engine/evaluate.h"

#include "foundation/core/globals.h"

#include <algorithm>
#include <cmath>

double WeightPoints = 20;
double WeightHome = 20;
double WeightPrime = 20;
double WeightRace = 40;
bool LinearShape = false;

namespace {

// Pip totals are kept in thousandths of a pip, so the small corrections below stay integers.
constexpr int PipUnit = 1000;
constexpr int HomePointBonus = PipUnit / 20;
// 1 / 0.109: scales the soft-capped sum of the features back to about +-1.
constexpr double FeatureScale = 9.174311926605505;
constexpr double RaceScale = 83.18;
constexpr double RaceCapSlope = 0.0005555555555555556; // 1 / 1800

struct Prime {
    int length = 0;  // capped at 6
    int trapped = 0; // the other side's checkers behind the prime, its bar included
};

// The longest run of points held with two or more checkers that starts on 1..12 of X (the side's own
// numbering, its checkers positive); the first start wins a tie.
Prime primeOf(const TBoard& X) {
    int bestLength = 0;
    int bestStart = 1;
    for (int start = 1; start <= 12;) {
        if (X[static_cast<std::size_t>(start)] < 2) {
            ++start;
            continue;
        }
        int run = 1;
        while (start + run <= 24 && X[static_cast<std::size_t>(start + run)] >= 2)
            ++run;
        // A run that starts inside this one is shorter, so the next candidate start lies past it.
        if (run > bestLength) {
            bestLength = run;
            bestStart = start;
        }
        start += run;
    }
    Prime prime;
    prime.length = std::min(bestLength, 6);
    for (int i = 0; i < bestStart; ++i)
        if (X[static_cast<std::size_t>(i)] < 0) prime.trapped -= X[static_cast<std::size_t>(i)];
    return prime;
}

double shape(double x) {
    const double y = x - 0.5;
    if (LinearShape) return y;
    return y > 0 ? 8 * y * y : -8 * y * y;
}

double combineFeatures(double f1, double f2, double f3, double f4) {
    double s = 0.01 * (WeightPoints * shape(f1) + WeightHome * shape(f2) + WeightPrime * shape(f3) +
                       WeightRace * shape(f4));
    if (s > 0.1)
        s = 0.1 + (s - 0.1) * 0.01;
    else if (s < -0.1)
        s = -0.1 + (s + 0.1) * 0.01;
    return s * FeatureScale;
}

// More pips than the opponent is bad for the mover; the cube of the pip ratio, softly capped near 1.
double raceValue(int um, int uo) {
    const double x = static_cast<double>(um - uo) / static_cast<double>(um + uo);
    double v = RaceScale * x * x * x;
    if (v > 0.95)
        v = 0.95 + (v - 0.95) * RaceCapSlope;
    else if (v < -0.95)
        v = -0.95 + (v + 0.95) * RaceCapSlope;
    return -v;
}

double ratio(double a, double b) {
    const double sum = a + b;
    return sum == 0 ? 0.0 : a / sum;
}

// GammonFactor on the board L already turned so that the loser's checkers are positive; `side` picks
// the match score that is compared with the match length.
double gammonFactorOn(std::uint16_t cube, const TBoard& L, std::uint8_t side, double x) {
    const long long k = engine::roundHalfEven(x * 1000);
    if (cube == 1 && JacobyRule) return 1.0;
    if (MatchMode && side <= 2 && MatchScores[side] + cube >= MatchLength) return 1.0;

    int loserCheckers = 0;
    long long winnerPips = 0;
    long long gammonPips = 0;
    long long backgammonPips = 0;
    for (int i = 0; i <= 25; ++i) {
        const int n = L[static_cast<std::size_t>(i)];
        if (n > 0) {
            loserCheckers += n;
            if (i >= 7) gammonPips += n * (i - 5);
            if (i >= 19) backgammonPips += n * (i - 14);
        } else if (n < 0) {
            winnerPips += -n * (25 - i);
        }
    }
    if (winnerPips < 5) winnerPips = 0;
    if (loserCheckers < CheckersPerSide) return 1.0;
    if (winnerPips == 0) return backgammonPips > 0 ? 3.0 : 2.0;

    const long long g = std::clamp(gammonPips * k / winnerPips - 1000, 0LL, 2000LL);
    const long long bg =
        std::clamp(winnerPips < 2 * backgammonPips ? (backgammonPips + winnerPips) * k / winnerPips
                                                   : backgammonPips * k / winnerPips - 1000,
                   0LL, 2000LL);
    return 1.0 + 0.5 * static_cast<double>(g + bg) / 1000.0;
}

} // namespace

namespace engine {

long long roundHalfEven(double value) {
    double whole = std::floor(value);
    const double fraction = value - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0)) whole += 1;
    return static_cast<long long>(whole);
}

double gameOverValue(const TBoard& board) {
    if (opponentCheckers(board) < CheckersPerSide) return 1.0;
    for (int i = 0; i <= 6; ++i)
        if (board[static_cast<std::size_t>(i)] < 0) return 3.0;
    return 2.0;
}

} // namespace engine

double Evaluate(const TBoard& B, double& Aux) {
    int um = 0, uo = 0;                 // pip totals in thousandths, with the penalties below
    int pm = 0, po = 0;                 // positional scores
    int moverHome = 0, oppHome = 0;     // points held in the own home board
    int moverBlocks = 0, oppBlocks = 0; // points held in the other side's upper home board half
    int moverOut = 0, oppOut = 0;       // checkers outside the own home board, bar included
    int moverInside = 0, oppInside = 0; // checkers inside it
    int highestMover = 0, lowestOpp = 25;

    // Counts that a broken board puts on the wrong bar are ignored: there is no checker to score.
    const int moverBar = std::max<int>(B[MoverBar], 0);
    const int oppBar = std::max<int>(-B[OpponentBar], 0);
    if (oppBar > 0) {
        lowestOpp = 0;
        uo += oppBar * (25 * PipUnit + OutfieldPenalty[25]);
        oppOut += oppBar;
    }
    for (int i = 1; i <= 24; ++i) {
        const int n = B[static_cast<std::size_t>(i)];
        if (n > 0) {
            highestMover = i;
            um += n * i * PipUnit;
            const int point = PointValueTable[static_cast<std::size_t>(i)];
            pm += n == 1   ? BlotValueTable[static_cast<std::size_t>(i)]
                  : n == 2 ? point
                  : n == 3 ? point + 2
                           : point + 1;
            if (i <= 6) {
                um -= HomePointBonus;
                moverInside += n;
                if (n >= 2) ++moverHome;
            } else {
                um += n * OutfieldPenalty[static_cast<std::size_t>(i)];
                moverOut += n;
                if (n >= 2 && i >= 19 && i <= 21) ++moverBlocks;
            }
        } else if (n < 0) {
            const int count = -n;
            const int own = 25 - i; // the point in the opponent's numbering
            if (lowestOpp == 25) lowestOpp = i;
            uo += count * own * PipUnit;
            const int point = PointValueTable[static_cast<std::size_t>(own)];
            po += count == 1   ? BlotValueTable[static_cast<std::size_t>(own)]
                  : count == 2 ? point
                  : count == 3 ? point + 2
                               : point + 1;
            if (own <= 6) {
                uo -= HomePointBonus;
                oppInside += count;
                if (count >= 2) ++oppHome;
            } else {
                uo += count * OutfieldPenalty[static_cast<std::size_t>(own)];
                oppOut += count;
                if (count >= 2 && i >= 4 && i <= 6) ++oppBlocks;
            }
        }
    }
    if (moverBar > 0) {
        highestMover = 25;
        um += moverBar * (25 * PipUnit + OutfieldPenalty[25]);
        moverOut += moverBar;
    }
    um += moverOut * PipUnit / 10 + PipUnit * (moverOut + moverInside);
    uo += oppOut * PipUnit / 10 + PipUnit * (oppOut + oppInside);

    TBoard flipped;
    FlipBoard(B, flipped);
    if (um == 0) return engine::gameOverValue(B);
    if (uo == 0) return -engine::gameOverValue(flipped);

    const int hm = std::max(moverHome - oppBlocks, 0);
    const int ho = std::max(oppHome - moverBlocks, 0);
    const Prime primeM = primeOf(B);
    const Prime primeO = primeOf(flipped);

    const double f1 = ratio(pm + 150, po + 150);
    const double f2 = ratio(HomeBoardTable[static_cast<std::size_t>(hm)] * (oppBar + 0.1) + 0.5,
                            HomeBoardTable[static_cast<std::size_t>(ho)] * (moverBar + 0.1) + 0.5);
    const double f3 =
        ratio(PrimeTable[static_cast<std::size_t>(primeM.length)] * (primeM.trapped + 0.1) + 0.5,
              PrimeTable[static_cast<std::size_t>(primeO.length)] * (primeO.trapped + 0.1) + 0.5);
    const double f4 = ratio(uo, um);

    double v;
    if (highestMover >= lowestOpp) {
        v = combineFeatures(f1, f2, f3, f4);
        Aux = combineFeatures(0.5, f2, f3, 0.5) + 1.0;
    } else {
        v = raceValue(um, uo);
        Aux = 1.0;
    }
    const double p = (v + 1) * 0.5;
    return p * gammonFactorOn(CubeValue, flipped, 2, Aux) -
           (1 - p) * gammonFactorOn(CubeValue, B, 1, 2 - Aux);
}

double GammonFactor(std::uint16_t Cube, const TBoard& Board, std::uint8_t Side, double X) {
    if (Side != 2) return gammonFactorOn(Cube, Board, Side, X);
    TBoard flipped;
    FlipBoard(Board, flipped);
    return gammonFactorOn(Cube, flipped, Side, X);
}

double GammonRate(const CheckerTable& Checkers, std::uint8_t Side, std::uint16_t Cube) {
    TBoard board;
    CheckersToBoard(Checkers, Side, board);
    double aux = 1.0;
    Evaluate(board, aux);
    return GammonFactor(Cube, board, 1, 2 - aux);
}
