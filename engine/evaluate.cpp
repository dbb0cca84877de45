#include "engine/evaluate.h"

#include "foundation/core/rounding.h"

#include "foundation/core/globals.h"
#include "foundation/core/scopedvalue.h"

#include <algorithm>
#include <bit>
#include <cstring>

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

// What the checkers of one side on one point add to that side's sums, for every point in the side's
// own numbering (0 = none, 25 = the bar) and count 0..15. The small sums are packed into one 64-bit
// word of non-negative fields that cannot carry into each other for up to 15 checkers a side:
//   bits  0..11  positional score + 64 (every index adds the 64 once, so 26 x 64 is taken off at the end)
//   bits 12..15  home-board points held (own points 1..6 with two or more)
//   bits 16..19  points 19..21 held, which weaken the other side's home board
//   bits 20..29  gammon pips: count x (point - 5) from point 7 up, the bar as 25
//   bits 30..37  backgammon pips: count x (point - 14) from point 19 up
//   bits 38..46  plain pips: count x point
//   bits 47..52  checkers
constexpr int PositionalBias = 64;
constexpr int HomeShift = 12, BlockShift = 16, GammonShift = 20, BackgammonShift = 30, PlainShift = 38,
              CheckerShift = 47;

constexpr int field(std::uint64_t sums, int shift, int bits) {
    return static_cast<int>((sums >> shift) & ((std::uint64_t{1} << bits) - 1));
}

constexpr std::uint64_t sumsOf(int point, int count) {
    std::uint64_t sums = PositionalBias;
    if (point < 1 || count < 1) return sums;
    if (point <= 24) {
        const int made = PointValueTable[static_cast<std::size_t>(point)];
        sums += static_cast<std::uint64_t>(count == 1   ? BlotValueTable[static_cast<std::size_t>(point)]
                                           : count == 2 ? made
                                           : count == 3 ? made + 2
                                                        : made + 1);
    }
    sums |= std::uint64_t(point <= 6 && count >= 2) << HomeShift;
    sums |= std::uint64_t(point >= 19 && point <= 21 && count >= 2) << BlockShift;
    sums |= std::uint64_t(point >= 7 ? count * (point - 5) : 0) << GammonShift;
    sums |= std::uint64_t(point >= 19 ? count * (point - 14) : 0) << BackgammonShift;
    sums |= std::uint64_t(count * point) << PlainShift;
    sums |= std::uint64_t(count) << CheckerShift;
    return sums;
}

// The race count in thousandths of a pip: the pips, the outfield penalty, a tenth of a pip for each
// checker outside the home board, one pip for each checker left, less the home-board point bonus.
constexpr std::uint32_t pipsOf(int point, int count) {
    if (point < 1 || count < 1) return 0;
    if (point <= 6)
        return static_cast<std::uint32_t>(count * point * PipUnit + PipUnit * count - HomePointBonus);
    return static_cast<std::uint32_t>(count * point * PipUnit + PipUnit * count +
                                      count * OutfieldPenalty[static_cast<std::size_t>(point)] +
                                      count * PipUnit / 10);
}

// Everything the count n on board index i adds: a positive count is the mover's on his point i, a
// negative one the opponent's on his point 25 - i. The table is read with (n + 15) & 31, one read per
// index and no branch on the sign, which no predictor can guess; column 31 (a count of 16, beyond the
// rules) adds nothing but the positional bias, and a count outside -15..16 reads some column of its
// row, so no board reads outside the table.
//   words[0]  the mover's packed sums
//   words[1]  the opponent's packed sums
//   words[2]  the race counts: the mover's in the low 32 bits, the opponent's in the high ones
//   words[3]  bit p: the mover holds his point p; bit 32 + p: the opponent holds his point p
// The words are summed over the board into engine::EvalSums.
constexpr std::uint64_t heldBit(int point, int count) {
    return point >= 1 && point <= 24 && count >= 2 ? std::uint64_t{1} << point : 0;
}

constexpr engine::EvalTermsTable makeTerms() {
    engine::EvalTermsTable table{};
    for (int i = 0; i <= 25; ++i)
        for (int column = 0; column < 32; ++column) {
            const int n = column == 31 ? 0 : column - 15;
            engine::EvalTerms& t = table[static_cast<std::size_t>(i)][static_cast<std::size_t>(column)];
            t.words[0] = sumsOf(i, n);
            t.words[1] = sumsOf(25 - i, -n);
            t.words[2] = pipsOf(i, n) | std::uint64_t{pipsOf(25 - i, -n)} << 32;
            t.words[3] = heldBit(i, n) | heldBit(25 - i, -n) << 32;
        }
    return table;
}

// Three of the mover's checkers on the 8-point: 24000 pips, 3 x 8 outfield penalty, 300 for being
// outside, 3000 for being left; positional 5 + 2; gammon pips 3 x 3; plain pips 24.
static_assert(pipsOf(8, 3) == 24000 + 24 + 300 + 3000 && heldBit(8, 3) == 1u << 8);
static_assert(field(sumsOf(8, 3), 0, 12) == 7 + PositionalBias && field(sumsOf(8, 3), GammonShift, 10) == 9 &&
              field(sumsOf(8, 3), PlainShift, 9) == 24 && field(sumsOf(8, 3), CheckerShift, 6) == 3 &&
              sumsOf(17, -3) == PositionalBias);

// The packed sums of one side.
struct Side {
    std::uint64_t sums = 0;
    int positional() const { return field(sums, 0, 12) - 26 * PositionalBias; }
    int homePoints() const { return field(sums, HomeShift, 4); }
    int blocks() const { return field(sums, BlockShift, 4); }
    int gammonPips() const { return field(sums, GammonShift, 10); }
    int backgammonPips() const { return field(sums, BackgammonShift, 8); }
    int plainPips() const { return field(sums, PlainShift, 9); }
    int checkers() const { return field(sums, CheckerShift, 6); }
};

// The mover's rearmost checker (highest index 1..25 holding one, 0 when none) and the opponent's
// (lowest index 0..24, 25 when none), found eight indexes at a time: each byte n + 128 minus a small
// constant has its top bit set exactly when the test holds (counts -15..15 never borrow or carry
// across bytes), and a multiply gathers the eight top bits.
std::pair<int, int> rearmostOf(const TBoard& board) {
    constexpr std::uint64_t Ones = 0x0101010101010101ull;
    constexpr std::uint64_t Tops = 0x8080808080808080ull;
    auto gather = [](std::uint64_t tops) {
        return static_cast<std::uint32_t>((((tops & Tops) >> 7) * 0x0102040810204080ull) >> 56);
    };
    std::array<std::uint64_t, 4> words{};
    std::memcpy(words.data(), board.data(), board.size());
    std::uint32_t mover = 0, opponent = 0;
    for (std::size_t k = 0; k < words.size(); ++k) {
        const std::uint64_t biased = words[k] ^ Tops; // n + 128 in every byte
        mover |= gather(biased - Ones) << (8 * k);    // n >= 1
        opponent |= gather(~biased) << (8 * k);       // n <= -1
    }
    mover &= 0x3FFFFFEu;    // 1..25: a mover's checker on index 0 is beyond the rules and not counted
    opponent &= 0x1FFFFFFu; // 0..24
    return {mover ? 31 - std::countl_zero(mover) : 0, opponent ? std::countr_zero(opponent) : 25};
}

// The longest run of points held with two or more that starts on 1..12 (first start on ties), as a
// start and a length; start 1 and length 0 without one.
std::pair<int, int> longestPrime(std::uint32_t held) {
    int bestStart = 1, bestLength = 0;
    for (int start = 1; start <= 12;) {
        const std::uint32_t rest = held >> start;
        if (rest == 0) break;
        start += std::countr_zero(rest);
        if (start > 12) break;
        // Runs that start inside this one are shorter, so the next candidate lies past it.
        const int length = std::countr_one(held >> start);
        if (length > bestLength) {
            bestLength = length;
            bestStart = start;
        }
        start += length;
    }
    return {bestStart, std::min(bestLength, 6)};
}

double shape(double x) {
    const double y = x - 0.5;
    if (LinearShape) return y;
    return y > 0 ? 8 * y * y : -8 * y * y;
}

// The weighted sum of the four shaped features, softly capped at +-0.1 and scaled back to about +-1.
double combineShaped(double s1, double s2, double s3, double s4) {
    double s = 0.01 * (WeightPoints * s1 + WeightHome * s2 + WeightPrime * s3 + WeightRace * s4);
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

struct GammonSums {
    int loserCheckers;  // on the board, bar included
    int gammonPips;     // the loser's checkers from his point 7 up, each weighted by point - 5
    int backgammonPips; // from his point 19 up, each weighted by point - 14
    int winnerPips;
};

// The weight of one side's wins from the sums of the loser and the winner's pips. `Int` is the type
// of the products and quotients: 32 bits where the sums come from the packed fields (at most 1023
// gammon, 255 backgammon and 511 winner's pips), 64 bits for sums of any board.
template <typename Int>
double gammonFactorOf(std::uint16_t cube, std::uint8_t side, double x, GammonSums s) {
    if (cube == 1 && JacobyRule) return 1.0;
    if (MatchMode && (side == 1 || side == 2)) {
        const std::uint8_t winner = side == 2 ? engine::moverSide : engine::otherSide(engine::moverSide);
        if (MatchScores[winner] + cube >= MatchLength) return 1.0;
    }
    if (s.loserCheckers < CheckersPerSide) return 1.0;
    const Int w = s.winnerPips < 5 ? 0 : s.winnerPips;
    if (w == 0) return s.backgammonPips > 0 ? 3.0 : 2.0;
    // With a winner at most 375 pips from home, coefficients past +-1200 give the same weights as
    // +-1200; the bound keeps the products inside 32 bits.
    const Int k = static_cast<Int>(core::roundHalfEven(std::clamp(x * 1000, -1.2e6, 1.2e6)));
    const Int gammon = s.gammonPips;
    const Int backgammon = s.backgammonPips;
    auto quotient = [w](Int a) -> Int {
        if constexpr (sizeof(Int) == 4) {
            // Exact: |a| < 2^31 and w < 2^10, so a quotient that is not whole lies at least 2^-10 from
            // the next whole number, far more than the error of the division in double precision.
            return static_cast<Int>(static_cast<double>(a) / static_cast<double>(w));
        } else {
            return a / w;
        }
    };
    const Int g = std::clamp<Int>(quotient(gammon * k) - 1000, 0, 2000);
    const Int bg = std::clamp<Int>(
        w < 2 * backgammon ? quotient((backgammon + w) * k) : quotient(backgammon * k) - 1000, 0, 2000);
    return 1.0 + 0.5 * static_cast<double>(g + bg) / 1000.0;
}

} // namespace

namespace engine {

constinit const EvalTermsTable evalTerms = makeTerms();
std::uint8_t moverSide = 2;

double gameOverValue(const TBoard& board) {
    if (opponentCheckers(board) < CheckersPerSide) return 1.0;
    for (int i = 0; i <= 6; ++i)
        if (board[static_cast<std::size_t>(i)] < 0) return 3.0;
    return 2.0;
}

EvalSums evalSums(const TBoard& board) {
    // A count on the wrong bar (the mover's on 0, the opponent's on 25) has zero terms: there is no
    // checker to score. A held point's bit comes from one index only, so adding the bits is or-ing them,
    // and every word is a plain sum.
    EvalSums sums;
    for (std::size_t i = 0; i <= 25; ++i) {
        const EvalTerms& t = evalTerms[i][static_cast<std::size_t>((board[i] + 15) & 31)];
        sums.words[0] += t.words[0];
        sums.words[1] += t.words[1];
        sums.words[2] += t.words[2];
        sums.words[3] += t.words[3];
    }
    return sums;
}

Rearmost rearmostCheckers(const TBoard& board) {
    const auto [mover, opponent] = rearmostOf(board);
    return {mover, opponent};
}

double evaluateWithSums(const TBoard& B, const EvalSums& sums, Rearmost rearmost, double& Aux) {
    const std::uint64_t moverSums = sums.words[0], oppSums = sums.words[1], pips = sums.words[2],
                        held = sums.words[3];
    const Side mover{moverSums}, opp{oppSums};
    const int um = static_cast<int>(pips & 0xFFFFFFFFu);
    const int uo = static_cast<int>(pips >> 32);
    if (um == 0) return gameOverValue(B);
    if (uo == 0) {
        TBoard flipped;
        FlipBoard(B, flipped);
        return -gameOverValue(flipped);
    }

    const int moverBar = std::max<int>(B[MoverBar], 0);
    const int oppBar = std::max<int>(-B[OpponentBar], 0);
    // Capped at 6 only for boards beyond the rules, whose packed sums may overflow.
    const int hm = std::clamp(mover.homePoints() - opp.blocks(), 0, 6);
    const int ho = std::clamp(opp.homePoints() - mover.blocks(), 0, 6);

    // Checkers behind a prime are the other side's on the indexes below its start, bar included. A
    // prime shorter than two has no weight, so nobody is counted behind it.
    const auto [moverStart, lm] = longestPrime(static_cast<std::uint32_t>(held));
    const auto [oppStart, lo] = longestPrime(static_cast<std::uint32_t>(held >> 32));
    int tm = 0, to = 0;
    if (lm >= 2)
        for (int i = 0; i < moverStart; ++i)
            tm += std::max<int>(-B[static_cast<std::size_t>(i)], 0);
    if (lo >= 2)
        for (int i = 0; i < oppStart; ++i)
            to += std::max<int>(B[static_cast<std::size_t>(25 - i)], 0);

    const double f1 = ratio(mover.positional() + 150, opp.positional() + 150);
    const double f2 = ratio(HomeBoardTable[static_cast<std::size_t>(hm)] * (oppBar + 0.1) + 0.5,
                            HomeBoardTable[static_cast<std::size_t>(ho)] * (moverBar + 0.1) + 0.5);
    const double f3 = ratio(PrimeTable[static_cast<std::size_t>(lm)] * (tm + 0.1) + 0.5,
                            PrimeTable[static_cast<std::size_t>(lo)] * (to + 0.1) + 0.5);
    const double f4 = ratio(uo, um);

    // In contact while the mover's rearmost checker is at or behind the opponent's rearmost one.
    double v;
    if (rearmost.mover >= rearmost.opponent) {
        // The gammon coefficient combines home board and prime alone: a feature of 0.5 shapes to 0.
        const double s2 = shape(f2), s3 = shape(f3);
        v = combineShaped(shape(f1), s2, s3, shape(f4));
        Aux = combineShaped(0, s2, s3, 0) + 1.0;
    } else {
        v = raceValue(um, uo);
        Aux = 1.0;
    }
    const double p = (v + 1) * 0.5;
    const GammonSums moverWins{opp.checkers(), opp.gammonPips(), opp.backgammonPips(), mover.plainPips()};
    const GammonSums moverLoses{mover.checkers(), mover.gammonPips(), mover.backgammonPips(),
                                opp.plainPips()};
    return p * gammonFactorOf<std::int32_t>(CubeValue, 2, Aux, moverWins) -
           (1 - p) * gammonFactorOf<std::int32_t>(CubeValue, 1, 2 - Aux, moverLoses);
}

} // namespace engine

double Evaluate(const TBoard& Board, double& Aux) {
    return engine::evaluateWithSums(Board, engine::evalSums(Board), engine::rearmostCheckers(Board), Aux);
}

double GammonFactor(std::uint16_t Cube, const TBoard& Board, std::uint8_t Side, double X) {
    // L: the board turned so that the loser's checkers are positive.
    TBoard L = Board;
    if (Side == 2) FlipBoard(Board, L);
    GammonSums sums{0, 0, 0, 0};
    for (int i = 0; i <= 25; ++i) {
        const int n = L[static_cast<std::size_t>(i)];
        if (n > 0) {
            sums.loserCheckers += n;
            if (i >= 7) sums.gammonPips += n * (i - 5);
            if (i >= 19) sums.backgammonPips += n * (i - 14);
        } else if (n < 0) {
            sums.winnerPips += -n * (25 - i);
        }
    }
    return gammonFactorOf<std::int64_t>(Cube, Side, X, sums);
}

double GammonRate(const CheckerTable& Checkers, std::uint8_t Side, std::uint16_t Cube) {
    const ScopedValue mover(engine::moverSide, Side == 1 ? std::uint8_t{1} : std::uint8_t{2});
    TBoard board;
    CheckersToBoard(Checkers, Side, board);
    double aux = 1.0;
    Evaluate(board, aux);
    return GammonFactor(Cube, board, 1, 2 - aux);
}
