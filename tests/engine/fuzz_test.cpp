// Random boards, legal positions or not, through generation, evaluation, the rule questions, the
// notation and the computer player: nothing may read or write outside its arrays (the sanitizers watch),
// results stay finite and in range, and on legal positions the plays agree with the brute-force oracle
// and the computer plays one of them.

#include "engine/bearoff.h"
#include "engine/computer.h"
#include "engine/cube.h"
#include "engine/evaluate.h"
#include "engine/matchequity.h"
#include "engine/gamerecord.h"
#include "engine/movegen.h"
#include "engine/moverules.h"
#include "engine/notation.h"
#include "foundation/core/globals.h"
#include "foundation/core/real48.h"
#include "foundation/core/texttable.h"
#include "oracle.h"
#include "positions.h"
#include "support/globalsfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace {

// Up to 15 checkers a side on any of the 26 indexes, bars and the wrong bars included; a point never
// holds both sides.
TBoard randomBoard(std::mt19937& rng) {
    // Counts and indexes are drawn separately for the two sides, so either side may have no
    // checkers at all, and the same point can be drawn repeatedly and pile up.
    TBoard board{};
    std::uniform_int_distribution<int> count(0, 15);
    std::uniform_int_distribution<int> index(0, 25);
    std::uniform_int_distribution<int> low(0, 8);
    // About three boards in ten are crowded: the mover's checkers fall on indexes 0 to 8 and the
    // opponent's on 17 to 25, around the home board of each, where bearing off becomes possible.
    const bool crowded = std::bernoulli_distribution(0.3)(rng);
    for (int k = count(rng); k > 0; --k)
        ++board[static_cast<std::size_t>(crowded ? low(rng) : index(rng))];
    // The mover's checkers are already down, so a draw that lands on one of his points is dropped
    // and not drawn again. The opponent can therefore end with fewer checkers than the count
    // drawn, and no point is ever shared.
    for (int k = count(rng); k > 0; --k) {
        const int i = crowded ? 25 - low(rng) : index(rng);
        if (board[static_cast<std::size_t>(i)] <= 0) --board[static_cast<std::size_t>(i)];
    }
    return board;
}

bool withinLimits(const TBoard& board) {
    // Only the upper limit is checked, since borne-off checkers are no longer on the board and a
    // lower count is normal.
    return engine::moverCheckers(board) <= CheckersPerSide &&
           engine::opponentCheckers(board) <= CheckersPerSide;
}

class EngineFuzz : public GlobalStateTest {
protected:
    void SetUp() override {
        GlobalStateTest::SetUp();
        TextTable[3] = "a";
        TextTable[4] = "b";
        TextTable[5] = "--";
        TextTable[32] = "?";
    }
};

} // namespace

TEST_F(EngineFuzz, RandomBoardsThroughEveryRoutine) {
    // A fixed seed makes a run repeatable with the same standard library, so the trial number in a
    // failure's trace leads back to the same board.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> die(1, 6);
    std::uniform_int_distribution<int> anyByte(0, 255);
    engine::MoveGenerator generator;
    int oracleChecks = 0;
    for (int trial = 0; trial < 4000; ++trial) {
        const TBoard board = randomBoard(rng);
        SCOPED_TRACE("trial " + std::to_string(trial));
        // The periods 8, 3 and 5 share no factor, so 120 trials in a row pair each cube from 1 to
        // 128 with Jacoby on and off and with match play on and off.
        CubeValue = static_cast<std::uint16_t>(1u << (trial % 8));
        JacobyRule = trial % 3 == 0;
        MatchMode = trial % 5 == 0;
        MatchLength = 7;
        // Scores run from 0 to 6 and stay below the match length of 7. The second one changes
        // every seven trials, so 49 trials cover each pair of scores. Element 0 belongs to no
        // side.
        MatchScores = {0, trial % 7, (trial / 7) % 7};

        double aux = 1.0;
        const double value = Evaluate(board, aux);
        // A finished backgammon scores 3.0 either way, so 3.5 leaves a little room above the
        // largest regular result.
        ASSERT_TRUE(std::isfinite(value) && std::fabs(value) <= 3.5) << value;
        ASSERT_TRUE(std::isfinite(aux));
        for (std::uint8_t side : {1, 2}) {
            const double factor = GammonFactor(CubeValue, board, side, aux);
            ASSERT_TRUE(factor >= 1.0 && factor <= 3.0) << factor;
        }

        const int d1 = die(rng);
        // Every fourth trial forces a double. The others can still roll one by chance.
        const int d2 = trial % 4 == 0 ? d1 : die(rng);
        for (const bool noDuplicateCheck : {false, true}) {
            TMoveList list;
            list.Init(board);
            const int count = GenerateMoves(board, static_cast<std::uint8_t>(d1),
                                            static_cast<std::uint8_t>(d2), list, noDuplicateCheck);
            ASSERT_EQ(static_cast<std::size_t>(count), list.size());
            for (const TMoveNode& play : list) {
                ASSERT_TRUE(withinLimits(play.After));
                // The generator's step-by-step sums give what a whole evaluation gives.
                double playAux = 1.0;
                // The comparison is exact and not within a tolerance. It holds only because the
                // whole evaluation is rounded to the Real48 precision of the stored value first.
                ASSERT_EQ(play.Value, core::roundToReal48(Evaluate(play.After, playAux)))
                    << testing::PrintToString(board) << " -> " << testing::PrintToString(play.After);
                // The repeats of the Keep mode are the same plays again.
                if (noDuplicateCheck) continue;
                // Each play is written in both notation styles and for both sides. The wording is
                // not compared, only that some text comes out.
                for (const bool halfBoard : {false, true})
                    for (std::uint8_t side : {1, 2}) {
                        NotationStyle = halfBoard;
                        std::string text;
                        MoveNotation(side, board, play.From[1], play.From[2], play.From[3], play.From[4],
                                     play.StepDie[1], play.StepDie[2], text);
                        ASSERT_FALSE(text.empty());
                    }
            }
        }
        // The fast path must agree with the list on whether there is a play at all, and then on
        // the value of the first node, which is the best one.
        const std::optional<double> best = generator.bestValue(board, d1, d2);
        TMoveList scored;
        GenerateMoves(board, static_cast<std::uint8_t>(d1), static_cast<std::uint8_t>(d2), scored, false);
        ASSERT_EQ(best.has_value(), !scored.empty());
        if (best) {
            ASSERT_EQ(*best, scored.First()->Value);
        }

        // MoveChecker changes the board it is given, so it works on a copy and the later checks
        // still see the original. Start points reach 29 and dice 7, past the valid 25 and 6.
        TBoard copy = board;
        const auto from = static_cast<std::uint8_t>(anyByte(rng) % 30);
        const auto step = static_cast<std::uint8_t>(anyByte(rng) % 8);
        MoveChecker(copy, from, step);
        ASSERT_TRUE(withinLimits(copy));
        CanPlayDie(board, step);

        const CheckerTable table = enginetest::tableOf(board);
        // The answers to the rule questions are thrown away. They are asked so that the sanitizers
        // see their array accesses with odd boards and start points; only the gammon rate has a
        // result to check.
        for (std::uint8_t side : {1, 2}) {
            const auto a = static_cast<std::uint8_t>(d1);
            const auto b = static_cast<std::uint8_t>(d2);
            CannotPlay(table, side, a, b);
            IsForcedPlay(table, side, a, b);
            MustPlayLargerDie(table, side, a, b);
            IsStepAllowed(table, side, from, a, b);
            CanMoveChecker(table, side, from, a);
            SideCanPlayDie(table, side, b);
            ASSERT_TRUE(std::isfinite(GammonRate(table, side, CubeValue)));
        }
        IsRace(table);
        std::uint16_t pips1 = 0, pips2 = 0;
        GetPipCounts(table, pips1, pips2);
        // The most pips a side can have is fifteen checkers on the bar at 25 pips each, 375 in
        // all.
        ASSERT_LE(pips1, 15 * 25);
        ASSERT_LE(pips2, 15 * 25);

        // Notation of steps that make no sense, and a record node of any bytes.
        std::string text;
        MoveNotation(static_cast<std::uint8_t>(anyByte(rng) % 4), board, from,
                     static_cast<std::uint8_t>(anyByte(rng)), static_cast<std::uint8_t>(anyByte(rng) % 27),
                     25, step, static_cast<std::uint8_t>(anyByte(rng)), text);
        TRecordNode node;
        // Zones up to 23 and slots up to 8 go in without regard to whether they describe a real
        // place, and below the player may be 0 or 3, so MoveText has to cope with fields that
        // match no position.
        for (std::size_t r = 1; r <= 30; ++r) {
            node.Zone[r] = static_cast<std::uint8_t>(anyByte(rng) % 24);
            node.Slot[r] = static_cast<std::uint8_t>(anyByte(rng) % 9);
        }
        node.Die1 = static_cast<std::uint8_t>(anyByte(rng) % 7);
        node.Die2 = static_cast<std::uint8_t>(anyByte(rng) % 7);
        node.Player = static_cast<std::uint8_t>(anyByte(rng) % 4);
        for (std::size_t k = 1; k <= 4; ++k) {
            node.From[k] = static_cast<std::uint8_t>(anyByte(rng));
            node.StepDie[k] = static_cast<std::uint8_t>(anyByte(rng) % 8);
        }
        node.MoveText(text);

        // The oracle comparison needs a position that obeys the rules, and it stops after 400 of
        // them. The count is checked at the end, so the test cannot pass with hardly any
        // comparison made.
        if (engine::boardIsConsistent(board) && oracleChecks < 400) {
            ++oracleChecks;
            const enginetest::OracleList expected = enginetest::oracleList(board, d1, d2);
            TMoveList list;
            GenerateMoves(board, static_cast<std::uint8_t>(d1), static_cast<std::uint8_t>(d2), list, false);
            std::vector<TBoard> got;
            for (const TMoveNode& play : list)
                got.push_back(play.After);
            // The list is ordered by value and the oracle's positions are not, so the plays are
            // sorted before comparing. A vector keeps repeats, so a position listed twice would
            // fail.
            std::sort(got.begin(), got.end());
            ASSERT_EQ(got, expected.positions);
        }
    }
    EXPECT_GT(oracleChecks, 100);
}

TEST_F(EngineFuzz, RandomPositionsThroughTheComputerPlayer) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> die(1, 6);
    AppDir = std::string(BREVALUNE_BUILD_DIR) + "/";
    // The table has to be in memory before the trials start; the fatal check ends the test here if
    // the pointer is still null.
    LoadEndgame();
    ASSERT_NE(EndgameTable, nullptr);
    SearchWidth = 2;
    int searched = 0;
    for (int trial = 0; trial < 400; ++trial) {
        const TBoard board = randomBoard(rng);
        if (!engine::boardIsConsistent(board)) continue;
        SCOPED_TRACE("trial " + std::to_string(trial) + ": " + testing::PrintToString(board));
        CubeValue = static_cast<std::uint16_t>(1u << (trial % 7));
        MatchMode = trial % 3 == 0;
        MatchLength = 1 + trial % 11;
        // Taking the remainder by the match length keeps both scores short of it. Trial 21 gives
        // length 11 with scores 10 and 7, and at length 1 both are 0.
        MatchScores = {0, trial % MatchLength, (trial / 3) % MatchLength};
        SkipDoubles = trial % 2 == 0;
        const auto side = static_cast<std::uint8_t>(1 + trial % 2);
        SideToPlay = side;
        // The board is seen by the side to play, so the mover's missing checkers go to that side
        // and the opponent's to 3 - side. Board and borne-off checkers then add up to 15 for each.
        OffCount[side] = static_cast<std::uint8_t>(15 - engine::moverCheckers(board));
        OffCount[3 - side] = static_cast<std::uint8_t>(15 - engine::opponentCheckers(board));
        const CheckerTable table = engine::checkerTableOf(board, side);

        const int d1 = die(rng), d2 = die(rng);
        TMoveList list;
        if (GenerateMoves(board, static_cast<std::uint8_t>(d1), static_cast<std::uint8_t>(d2), list, false) >
            0) {
            ++searched;
            std::uint8_t from[5] = {}, die1 = 0, die2 = 0;
            ChooseMove(table, side, static_cast<std::uint8_t>(d1), static_cast<std::uint8_t>(d2), from[1],
                       from[2], from[3], from[4], die1, die2);
            // The chosen play is matched by its four start points and first two dice, not by the
            // position it reaches, so the computer must return the steps of a listed node exactly.
            bool listed = false;
            for (const TMoveNode& play : list)
                listed = listed ||
                         (play.From[1] == from[1] && play.From[2] == from[2] && play.From[3] == from[3] &&
                          play.From[4] == from[4] && play.StepDie[1] == die1 && play.StepDie[2] == die2);
            ASSERT_TRUE(listed) << "a play that is not legal";
        }
        for (const std::uint8_t owner : {0, 1, 2}) {
            ComputerDoubles(table, side, owner);
            ComputerTakes(table, side, owner);
        }
        // The calls above must leave this global off; if one of them kept it set, later
        // evaluations would use the other shape.
        ASSERT_FALSE(LinearShape);
        ASSERT_TRUE(std::isfinite(PositionEquity(table, side, static_cast<std::uint8_t>(trial % 3))));
        ASSERT_LE(BearoffValue(board), 12266);
        for (const std::uint8_t mode : {1, 2})
            ASSERT_TRUE(std::isfinite(BearoffCubeValue(board, mode)));
        BearoffNearlyOff(board);
        ASSERT_TRUE(std::isfinite(MatchTakePoint(trial % 2 == 0)));
        ASSERT_TRUE(std::isfinite(MatchDoublePoint(trial % 2 == 0)));
        // The first argument runs from -17 to 18 and the other two from -6 to 24, so negative and
        // large values are tried too, and the result must still be a probability.
        const double equity = MatchEquity(die(rng) * 7 - 24, die(rng) * 6 - 12, die(rng) * 6 - 12);
        ASSERT_TRUE(equity >= 0 && equity <= 1) << equity;
    }
    EXPECT_GT(searched, 100);
}
