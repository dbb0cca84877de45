#include "engine/cube.h"

#include "engine/computer.h"
#include "engine/evaluate.h"
#include "engine/matchequity.h"
#include "foundation/core/globals.h"
#include "foundation/core/scopedvalue.h"
#include "positions.h"
#include "rolloracle.h"
#include "searchprobe.h"

#include <gtest/gtest.h>

using enginetest::boardOf;
using enginetest::countOf;
using enginetest::reports;

namespace {

class CubeTest : public enginetest::SearchTest {
protected:
    // A money game with the cube at `cube`, `side` on roll.
    static void moneyGame(std::uint16_t cube = 1, std::uint8_t side = 1) {
        MatchMode = false;
        CubeValue = cube;
        SideToPlay = side;
    }
    static void matchGame(int length, int score1, int score2, std::uint16_t cube = 1, std::uint8_t side = 1) {
        MatchMode = true;
        MatchLength = length;
        MatchScores = {0, score1, score2};
        CubeValue = cube;
        SideToPlay = side;
    }
    // The position for `side`, with that side's checkers positive in `board`.
    static CheckerTable tableFor(const TBoard& board, std::uint8_t side = 1) {
        return engine::checkerTableOf(board, side);
    }
    // The last estimate reported.
    static double estimate() {
        for (auto r = reports.rbegin(); r != reports.rend(); ++r)
            if (r->step == ProgressCubeEstimate) return r->value;
        ADD_FAILURE() << "no estimate";
        return 0;
    }
};

// The mover of the middle-game position stands well: his roll average, with the features linear.
double middleGameEstimate() {
    const ScopedValue linear(LinearShape, true);
    return enginetest::oracleAverage(enginetest::namedPositions()[1].board, true);
}

const TBoard& middleGame() {
    return enginetest::namedPositions()[1].board;
}

} // namespace

TEST(MatchEquity, TableAndFormula) {
    struct Case {
        int lead, needSelf, needOpp;
        double equity;
    };
    const Case cases[] = {
        {0, 5, 5, 0.50},
        {1, 1, 2, 0.70},
        {-1, 2, 1, 0.30},
        {3, 15, 14, 0.46},
        {5, 0, 5, 1.0},
        {-5, 5, 0, 0.0},
        {0, -3, 4, 1.0},
        // Beyond 15: 0.5 + 0.85 x 5 / (25 + 6).
        {5, 20, 25, 0.5 + 4.25 / 31},
        {1, 16, 15, 0.5 + 0.85 / 22},
        // 0.5 + 0.85 x 28 / 34 = 1.2, squeezed to 0.95 + 0.05 x 0.25 / 1.2; -0.2 the same from below.
        {28, 0, 28, 0.95 + 0.05 * 0.25 / 1.2},
        {-28, 28, 0, 1 - (0.95 + 0.05 * 0.25 / 1.2)},
        // 0.5 - 0.475 = 0.025 stands: only values below 0 are squeezed.
        {-19, 28, 9, 0.025},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(MatchEquity(c.lead, c.needSelf, c.needOpp), c.equity, 1e-12)
            << c.lead << " " << c.needSelf << " " << c.needOpp;
    // 3 to 1 in a 7-point match: needing 4 against 6.
    EXPECT_DOUBLE_EQ(MatchEquityForScore(3, 1, 7), 0.64);
}

TEST_F(CubeTest, TakeAndDoublePointsAtNamedScores) {
    struct Case {
        const char* what;
        int length, doublerScore, takerScore;
        double take, takeIgnoringRedouble, doubling, doublingIgnoringRedouble;
    };
    const Case cases[] = {
        // Both need 5. Taker: drop 0.42, lose at 2 0.34, at 4 0.15, win at 2 0.66, at 4 0.85:
        // (0.42 - 0.34) / (0.66 - 0.34) = 0.25 and (0.42 - 0.15) / 0.70 = 0.386. Doubler: every risk equals
        // its gain, 0.5.
        {"0-0 of 5", 5, 0, 0, 0.25, 0.25, 0.5, 0.5},
        // The doubler needs 2, the taker 4. Taker: drop 0.17, a loss at 2 or 4 ends the match, win at 2
        // 0.50, at 4 1.0: 0.34 and 0.17. Doubler: lose at 1 0.60, at 2 0.50, at 4 0; win at 1 0.83, at
        // 2 and 4 the match: 0.1 / 0.27 and 0.6 / 0.77.
        {"5-3 of 7", 7, 5, 3, 0.17, 0.34, 0.6 / 0.77, 0.1 / 0.27},
        // The doubler needs 2, the taker 5. Taker: drop 0.15, lose at 2 or 4 the match, win at 2 0.40,
        // at 4 0.70: 0.375 and 0.214.
        {"3-0 of 5", 5, 3, 0, 0.15 / 0.70, 0.375, -1, -1},
    };
    for (const Case& c : cases)
        for (const std::uint8_t doubler : {1, 2}) {
            SCOPED_TRACE(std::string(c.what) + (doubler == 1 ? ", side 1 doubles" : ", side 2 doubles"));
            matchGame(c.length, doubler == 1 ? c.doublerScore : c.takerScore,
                      doubler == 1 ? c.takerScore : c.doublerScore, 1, doubler);
            EXPECT_NEAR(MatchTakePoint(false), c.take, 1e-12);
            EXPECT_NEAR(MatchTakePoint(true), c.takeIgnoringRedouble, 1e-12);
            if (c.doubling < 0) continue;
            EXPECT_NEAR(MatchDoublePoint(false), c.doubling, 1e-12);
            EXPECT_NEAR(MatchDoublePoint(true), c.doublingIgnoringRedouble, 1e-12);
        }
}

// One checker each on the 6-point, the computer on roll: A = 250, B = 1250, a chance of 0.8125 and an
// estimate of 0.625 / 0.85 for doubling, 0.625 x 0.7 for the taker. Nearly off: any estimate doubles.
TEST_F(CubeTest, ABearOffRaceUsesTheDatabasesEstimate) {
    const TBoard race = boardOf({{6, 1}, {19, -1}});
    OffCount = {0, 14, 14};
    moneyGame();
    EXPECT_TRUE(ComputerDoubles(tableFor(race), 1, 0));
    EXPECT_NEAR(estimate(), 0.625 / 0.85, 1e-12);
    EXPECT_EQ(enginetest::polls, 0);
    reports.clear();
    EXPECT_FALSE(ComputerTakes(tableFor(race), 1, 0));
    EXPECT_NEAR(estimate(), -0.625 * 0.7, 1e-12);
    EXPECT_EQ(enginetest::reportedSteps(),
              (std::vector<int>{ProgressStart, ProgressCubeEstimate, ProgressEnd}));
}

TEST_F(CubeTest, MoneyGameDoublePointsCentredAndOwned) {
    const double e = middleGameEstimate();
    ASSERT_GT(e, 0.3);
    ASSERT_LT(e, 1.0);
    // Double when e > point x (CubeFactor + 0.5) / 0.85: the boundary factors for 0.2 (centred) and 0.3
    // (own cube).
    struct Case {
        std::uint8_t owner;
        double point;
    };
    for (const Case& c : {Case{0, 0.2}, Case{1, 0.3}}) {
        SCOPED_TRACE(c.owner);
        const double boundary = e * 0.85 / c.point - 0.5;
        for (const double factor : {boundary - 0.01, boundary + 0.01}) {
            moneyGame(c.owner == 0 ? 1 : 2);
            CubeFactor = factor;
            reports.clear();
            EXPECT_EQ(ComputerDoubles(tableFor(middleGame()), 1, c.owner), factor < boundary);
            EXPECT_NEAR(estimate(), e, 1e-12);
        }
    }
    // The opponent owns the cube: no double, nothing estimated.
    reports.clear();
    EXPECT_FALSE(ComputerDoubles(tableFor(middleGame()), 1, 2));
    EXPECT_TRUE(reports.empty());
}

TEST_F(CubeTest, MoneyGameTakePoint) {
    const double taker = -middleGameEstimate();
    // Take when taker > -0.5 x (1.5 - CubeFactor) x 0.7.
    const double boundary = 1.5 + taker / 0.35;
    for (const double factor : {boundary - 0.01, boundary + 0.01}) {
        moneyGame();
        CubeFactor = factor;
        reports.clear();
        EXPECT_EQ(ComputerTakes(tableFor(middleGame()), 1, 0), factor < boundary);
        EXPECT_NEAR(estimate(), taker, 1e-12);
    }
    // With the default factor the taker needs more than -0.35.
    CubeFactor = 0.5;
    EXPECT_EQ(ComputerTakes(tableFor(middleGame()), 1, 0), taker > -0.35);
}

// Every roll bears off the last two checkers while the opponent still has one on the bar: a backgammon,
// worth 3. Too good to double; no take.
TEST_F(CubeTest, TooGoodToDouble) {
    const TBoard crushing = boardOf({{1, 2}, {0, -1}, {3, -14}});
    for (const bool match : {false, true}) {
        SCOPED_TRACE(match ? "match" : "money");
        if (match)
            matchGame(15, 0, 0);
        else
            moneyGame();
        reports.clear();
        EXPECT_FALSE(ComputerDoubles(tableFor(crushing), 1, 0));
        EXPECT_EQ(estimate(), 3.0);
        EXPECT_FALSE(ComputerTakes(tableFor(crushing), 1, 0));
        EXPECT_EQ(estimate(), -3.0);
    }
}

TEST_F(CubeTest, MatchPlayThresholds) {
    const double e = middleGameEstimate();
    struct Case {
        const char* what;
        int length, score1, score2;
        std::uint8_t owner;
        double doublePoint; // as an equity
    };
    const Case cases[] = {
        // 0-0 of 5: the double point 0.5 + 0.1, as an equity 0.2, as in a money game; own cube 0.3.
        {"0-0 of 5, centred", 5, 0, 0, 0, 0.2},
        {"0-0 of 5, own cube", 5, 0, 0, 1, 0.3},
        // 5-3 of 7: 0.6 / 0.77 + 0.1, as an equity 2 x 0.879221 - 1.
        {"5-3 of 7", 7, 5, 3, 0, 2 * (0.6 / 0.77 + 0.1) - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double boundary = e * 0.85 / c.doublePoint - 0.5;
        for (const double factor : {boundary - 0.01, boundary + 0.01}) {
            matchGame(c.length, c.score1, c.score2, c.owner == 0 ? 1 : 2);
            CubeFactor = factor;
            EXPECT_EQ(ComputerDoubles(tableFor(middleGame()), 1, c.owner), factor < boundary);
        }
    }
    // Taking at 5-3 of 7 for the side with 3: point 0.17, as an equity -0.66: take above
    // -0.66 x (1.5 - CubeFactor) x 0.7.
    const double taker = -e;
    const double boundary = 1.5 + taker / (0.66 * 0.7);
    for (const double factor : {boundary - 0.01, boundary + 0.01}) {
        matchGame(7, 5, 3);
        CubeFactor = factor;
        EXPECT_EQ(ComputerTakes(tableFor(middleGame()), 1, 0), factor < boundary);
    }
}

// A win at the present cube gives the doubler the match anyway: never double, always take.
TEST_F(CubeTest, ACubeThatAlreadyDecidesTheMatch) {
    const TBoard crushing = boardOf({{1, 2}, {0, -1}, {3, -14}});
    for (const std::uint8_t side : {1, 2}) {
        SCOPED_TRACE(side);
        matchGame(5, side == 1 ? 3 : 0, side == 2 ? 3 : 0, 2, side);
        EXPECT_FALSE(ComputerDoubles(tableFor(middleGame(), side), side, 0));
        EXPECT_TRUE(ComputerTakes(tableFor(crushing, side), side, 0));
    }
}

TEST_F(CubeTest, TheDecisionRunsWithLinearFeaturesAndLeavesTheSearchStateClear) {
    moneyGame();
    LinearShape = false;
    ComputerDoubles(tableFor(middleGame()), 1, 0);
    ComputerTakes(tableFor(middleGame()), 1, 0);
    ASSERT_FALSE(reports.empty());
    for (const enginetest::Report& r : reports)
        if (r.step == ProgressFraction || r.step == ProgressCubeEstimate || r.step == ProgressEnd) {
            EXPECT_TRUE(r.linearShape) << "step " << r.step;
        }
    EXPECT_FALSE(LinearShape);
    EXPECT_EQ(countOf(ProgressStart), 2);
    EXPECT_EQ(countOf(ProgressEnd), 2);
    EXPECT_EQ(reports.back().step, ProgressEnd);
}

// Forced during the third first die, the estimate averages the rolls of the first two.
TEST_F(CubeTest, AForcedEstimateAveragesTheRollsSoFar) {
    moneyGame();
    enginetest::forceAt = 3;
    ComputerDoubles(tableFor(middleGame()), 1, 0);
    const ScopedValue linear(LinearShape, true);
    EXPECT_NEAR(estimate(), enginetest::oracleAverage(middleGame(), true, 2), 1e-12);
    EXPECT_FALSE(AbortSearch);
    EXPECT_EQ(countOf(ProgressFraction), 2);
}
