#include "engine/evaluate.h"
#include "foundation/core/rounding.h"

#include "foundation/core/globals.h"
#include "foundation/core/scopedvalue.h"
#include "positions.h"
#include "support/globalsfixture.h"

#include <gtest/gtest.h>

#include <vector>

using enginetest::boardOf;

namespace {

class EvaluateTest : public GlobalStateTest {
protected:
    void SetUp() override {
        GlobalStateTest::SetUp();
        CubeValue = 1;
    }
};

// A contact position worked through by hand:
//   mover 2 on 5, 2 on 6, 1 on 13; opponent 2 on the mover's 20 (its 5-point), 1 on the mover's 3.
//   primes: mover 5-6, length 2, one opponent checker behind it; opponent length 1, none behind
//   home boards: 2 and 1 points; positional scores 60 + 80 + 0 = 140 and 60 + 5 = 65
//   pips x1000: mover 35000 + 98 (13-point) + 100 - 2 x 50 + 5000 = 40098; opponent 35562
//   F1 = 290/505, F2 = 0.503/1.005, F3 = 0.522/1.022, F4 = 35562/75660
//   squared shape: v = 0.05626588210021394, Aux = 1.0017041349735163; no gammons (few checkers left)
const TBoard Contact = boardOf({{5, 2}, {6, 2}, {13, 1}, {20, -2}, {3, -1}});

} // namespace

TEST_F(EvaluateTest, FinishedGames) {
    struct Case {
        const char* what;
        TBoard board;
        double value;
    };
    const std::vector<Case> cases = {
        {"single game", boardOf({{19, -14}}), 1.0},
        {"gammon", boardOf({{19, -15}}), 2.0},
        {"backgammon: a checker on the bar", boardOf({{19, -14}, {0, -1}}), 3.0},
        {"backgammon: a checker in the winner's home board", boardOf({{19, -14}, {6, -1}}), 3.0},
        {"the opponent has won a single game", boardOf({{6, 3}}), -1.0},
        {"the opponent has won a gammon", boardOf({{6, 15}}), -2.0},
        {"the opponent has won a backgammon", boardOf({{6, 14}, {19, 1}}), -3.0},
        {"the opponent has won a backgammon: the mover on the bar", boardOf({{6, 14}, {25, 1}}), -3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double aux = 0.77;
        EXPECT_EQ(Evaluate(c.board, aux), c.value);
        EXPECT_EQ(aux, 0.77);
    }
}

TEST_F(EvaluateTest, HandWorkedPositions) {
    struct Case {
        const char* what;
        TBoard board;
        double value, aux;
    };
    const std::vector<Case> cases = {
        // Symmetric: every feature is 0.5 and the gammon weights are equal.
        {"the opening", enginetest::startBoard(), 0.0, 1.0},
        // Pips 7950 each: x = 0.
        {"an even race", boardOf({{3, 2}, {22, -2}}), 0.0, 1.0},
        // Um = 2950, Uo = 1950: x = 1000/4900, v = 83.18 x^3; the mover is behind.
        {"a short race", boardOf({{2, 1}, {24, -1}}), -0.7070183341974859, 1.0},
        {"a contact position", Contact, 0.05626588210021394, 1.0017041349735163},
        // Um = 29950, Uo = 121530; the race value 0.9596835552229158 is past the soft cap. Gammon weight
        // of the mover's wins: the opponent's 15 checkers on its 7-point, G = 30, W = 15, g = 1000,
        // so 1.5; the mover's losses weigh 1.0 (he has no checker out of his home board).
        {"a race with a gammon in sight", boardOf({{1, 15}, {18, -15}}), 1.4496044440286446, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double aux = 0;
        EXPECT_NEAR(Evaluate(c.board, aux), c.value, 1e-12);
        EXPECT_NEAR(aux, c.aux, 1e-12);
    }
}

TEST_F(EvaluateTest, JacobyRuleAndTheLinearShape) {
    double aux = 0;
    JacobyRule = true;
    // Gammons do not count at cube 1: 2p - 1 with p from the race value.
    EXPECT_NEAR(Evaluate(boardOf({{1, 15}, {18, -15}}), aux), 0.9596835552229158, 1e-12);
    CubeValue = 2;
    EXPECT_NEAR(Evaluate(boardOf({{1, 15}, {18, -15}}), aux), 1.4496044440286446, 1e-12);

    ScopedValue linear(LinearShape, true);
    EXPECT_NEAR(Evaluate(Contact, aux), 0.04690959423564466, 1e-12);
    EXPECT_NEAR(aux, 1.020661874919555, 1e-12);
}

TEST_F(EvaluateTest, GammonFactorTable) {
    struct Case {
        const char* what;
        TBoard board;
        std::uint8_t side;
        double x, factor;
    };
    const TBoard allHome = boardOf({{6, 15}, {20, -1}}); // the winner 5 pips from home
    const std::vector<Case> cases = {
        {"the loser has borne off a checker", boardOf({{18, 14}, {20, -1}}), 1, 1.0, 1.0},
        {"winner 4 pips from home, loser all on 18 or below", boardOf({{18, 15}, {21, -1}}), 1, 1.0, 2.0},
        {"winner 4 pips from home, loser on 19", boardOf({{18, 14}, {19, 1}, {21, -1}}), 1, 1.0, 3.0},
        {"winner 4 pips from home, loser on the bar", boardOf({{18, 14}, {25, 1}, {21, -1}}), 1, 1.0, 3.0},
        {"loser all home", allHome, 1, 1.0, 1.0},
        // G = 75, W = 50: g = 75000/50 - 1000 = 500.
        {"half a gammon", boardOf({{10, 15}, {15, -5}}), 1, 1.0, 1.25},
        // G = 85, BG = 6, W = 10 < 2 BG: g = 2000 (capped), bg = 16 x 1000 / 10 = 1600.
        {"a backgammon in sight", boardOf({{10, 14}, {20, 1}, {15, -1}}), 1, 1.0, 2.8},
        // W = 12 = 2 BG, k = 2500: bg = 6 x 2500 / 12 - 1000 = 250.
        {"the other backgammon formula", boardOf({{10, 14}, {20, 1}, {13, -1}}), 1, 2.5, 2.125},
        // X x 1000 = 2062.5 rounds to the even 2062: G = 5, W = 5, g = 1062.
        {"the coefficient rounds half to even", boardOf({{1, 14}, {10, 1}, {20, -1}}), 1, 2.0625, 1.531},
        // Side 2 is the mover's wins: the opponent's checkers are the loser's.
        {"the mover's wins", boardOf({{1, 1}, {7, -15}}), 2, 1.0, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(GammonFactor(2, c.board, c.side, c.x), c.factor);
    }
}

TEST_F(EvaluateTest, GammonFactorRules) {
    const TBoard gammon = boardOf({{18, 15}, {21, -1}});
    JacobyRule = true;
    EXPECT_EQ(GammonFactor(1, gammon, 1, 1.0), 1.0);
    EXPECT_EQ(GammonFactor(2, gammon, 1, 1.0), 2.0);
    JacobyRule = false;
    MatchMode = true;
    MatchLength = 5;
    MatchScores = {0, 3, 1};
    // Side 1's score plus the cube reaches the match length: a single win already decides it.
    EXPECT_EQ(GammonFactor(2, gammon, 1, 1.0), 1.0);
    EXPECT_EQ(GammonFactor(1, gammon, 1, 1.0), 2.0);
}

// The match score that decides whether a gammon counts is the winner's, by his side of the game: side
// 1 with all fifteen checkers on its 18-point against side 2's last checker on its 1-point.
TEST_F(EvaluateTest, GammonRateInAMatchLooksAtTheWinnersScore) {
    const CheckerTable table = enginetest::tableOf(boardOf({{18, 15}, {24, -1}}));
    MatchMode = true;
    MatchLength = 5;
    MatchScores = {0, 0, 4}; // side 2 wins the match with any win
    EXPECT_EQ(GammonRate(table, 1, 1), 1.0);
    MatchScores = {0, 4, 0};
    EXPECT_EQ(GammonRate(table, 1, 1), 2.0);
    // Seen from side 2 the same position: side 1's losses are side 2's wins.
    const CheckerTable mirrored = engine::checkerTableOf(boardOf({{1, 1}, {7, -15}}), 2);
    EXPECT_EQ(GammonRate(mirrored, 1, 1), 2.0);
    MatchScores = {0, 0, 4};
    EXPECT_EQ(GammonRate(mirrored, 1, 1), 1.0);
}

TEST_F(EvaluateTest, GammonRateOfTheOpening) {
    // The opening loser is 167 pips behind any gammon: g and bg are both 0.
    EXPECT_EQ(GammonRate(StartCheckerTable(), 1, 1), 1.0);
    EXPECT_EQ(GammonRate(StartCheckerTable(), 2, 1), 1.0);
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    EXPECT_EQ(core::roundHalfEven(2.5), 2);
    EXPECT_EQ(core::roundHalfEven(3.5), 4);
    EXPECT_EQ(core::roundHalfEven(-2.5), -2);
    EXPECT_EQ(core::roundHalfEven(2.4999), 2);
    EXPECT_EQ(core::roundHalfEven(-0.6), -1);
}
