#pragma once

// The static evaluation of a position for the side to move: four features that compare the two sides
// (points made, home board against the checkers on the bar, primes against the checkers behind them,
// the race), combined and shaped into a win chance, a separate formula for pure races, and the weight
// of gammons and backgammons under the cube, the match score and the rules. It looks no roll ahead.

#include "engine/board.h"

#include <array>
#include <cstdint>

// Value of a point held with two or more checkers, indexed by the point in its owner's numbering.
inline constexpr std::array<int, 25> PointValueTable = {0,  -25, -15, 10, 40, 60, 80, 45, 5,  3, 3, 3, 0,
                                                        10, 0,   0,   0,  0,  25, 20, 50, 15, 5, 1, 1};
// Value of a single checker on a point, same indexing.
inline constexpr std::array<int, 25> BlotValueTable = {0, -60, -40, -10, 0, 0,  0,  0,  3,  2, 2, 1, 0,
                                                       0, 0,   0,   0,   0, 10, 10, 10, 10, 5, 3, 0};
// Indexed by a count of home-board points, and by the length of a prime.
inline constexpr std::array<double, 7> HomeBoardTable = {0, 0.02, 0.03, 0.04, 0.1, 0.3, 1};
inline constexpr std::array<double, 7> PrimeTable = {0, 0, 0.02, 0.04, 0.2, 0.6, 1};

// Pip-count penalty, in thousandths of a pip, of a checker still outside its home board on point i
// (7..25, 25 the bar): Round((i - 6)^2 * 0.002 * 1000), which is exactly 2 * (i - 6)^2.
inline constexpr std::array<int, 26> OutfieldPenalty = [] {
    std::array<int, 26> table{};
    for (int i = 7; i <= 25; ++i)
        table[static_cast<std::size_t>(i)] = 2 * (i - 6) * (i - 6);
    return table;
}();
static_assert(OutfieldPenalty[7] == 2 && OutfieldPenalty[24] == 648 && OutfieldPenalty[25] == 722);

// Feature weights in percent (points made, home board, primes, race); the computer-player profile sets
// them and they always sum to 100.
extern double WeightPoints;
extern double WeightHome;
extern double WeightPrime;
extern double WeightRace;

// Set only while a cube decision runs: the features then count linearly instead of squared.
extern bool LinearShape;

// The static value of Board for the mover, about -1..+1 for single games and up to +-3 when gammons
// and backgammons are likely. Aux receives the gammon-chance coefficient of the mover's wins
// (2 - Aux is the opponent's); a finished game leaves it unchanged. Reads the feature weights,
// LinearShape, and CubeValue, JacobyRule and the match state of the state block.
double Evaluate(const TBoard& Board, double& Aux);

// The weight, 1.0 .. 3.0, of the wins of one side: Side 2 the mover's wins, Side 1 the opponent's
// (the mover's losses); X is the gammon-chance coefficient. In a match the winner's score is that of
// his side of the game, the mover being engine::moverSide.
double GammonFactor(std::uint16_t Cube, const TBoard& Board, std::uint8_t Side, double X);

// The gammon weight of the losses of Side in the table's position, for the evaluation dialog.
double GammonRate(const CheckerTable& Checkers, std::uint8_t Side, std::uint16_t Cube);

namespace engine {

// The side of the game (1 or 2) whose checkers are the positive ones in the boards being evaluated. A
// board knows only mover and opponent, but in a match a gammon counts or not by the real sides' scores:
// the computer player sets this for the duration of a decision and turns it with every board it turns.
// Side 2 otherwise.
extern std::uint8_t moverSide;

constexpr std::uint8_t otherSide(std::uint8_t side) {
    return side == 1 ? 2 : 1;
}

// The value of a finished game for the mover, who has no checker left: 1 single, 2 gammon, 3 backgammon.
double gameOverValue(const TBoard& board);

// The sums over the 26 indexes that the evaluation is made of, as packed words (their layout is the
// evaluation's own). A step changes two or three indexes only, so the generator keeps the sums of each
// position up to date step by step instead of summing every board again.
struct EvalSums {
    std::array<std::uint64_t, 4> words{};
};
EvalSums evalSums(const TBoard& board);

// What a count adds to the sums, by board index and (count + 15) & 31 (which keeps any count inside the
// table); inline here so that the generator's step-by-step updates cost a few additions.
struct alignas(32) EvalTerms {
    std::array<std::uint64_t, 4> words{};
};
using EvalTermsTable = std::array<std::array<EvalTerms, 32>, 26>;
extern const EvalTermsTable evalTerms;

// The sums after the count on `index` (0..25) went from `before` to `after`. Modular arithmetic: the
// total is exact once every index is accounted for.
inline void adjustSums(EvalSums& sums, std::size_t index, int before, int after) {
    const EvalTerms& was = evalTerms[index][static_cast<std::size_t>((before + 15) & 31)];
    const EvalTerms& now = evalTerms[index][static_cast<std::size_t>((after + 15) & 31)];
    for (std::size_t w = 0; w < 4; ++w)
        sums.words[w] += now.words[w] - was.words[w];
}

// The mover's rearmost checker (the highest index 1..25 holding one, 0 when none) and the opponent's
// (the lowest index 0..24, 25 when none): the sides are in contact while mover >= opponent.
struct Rearmost {
    int mover = 0;
    int opponent = 25;
};
Rearmost rearmostCheckers(const TBoard& board);

// Evaluate(board, aux) given evalSums(board) and rearmostCheckers(board).
double evaluateWithSums(const TBoard& board, const EvalSums& sums, Rearmost rearmost, double& aux);

} // namespace engine
