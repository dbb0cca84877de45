/*
 * Compares the play generator with a brute-force oracle, with positions worked out by hand and
 * with its own fast path. For one roll, expectMatchesOracle takes the list, replays the steps of
 * each play with the oracle's step function and then compares the sorted positions. Two oracle
 * answers are in use: the plays the rules allow, and the possibly shorter list that remains once
 * plays ending on the same position are dropped. The later tests pin down what the sorted
 * comparison cannot show, such as the order of ties, leftover dice, repeated sequences and the
 * reuse of a list.
 */
#include "engine/movegen.h"

#include "engine/evaluate.h"
#include "engine/moverules.h"
#include "foundation/core/globals.h"
#include "foundation/core/real48.h"
#include "oracle.h"
#include "positions.h"
#include "support/globalsfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

using enginetest::boardOf;

namespace {

// A board obeying the rules of a position: at most 15 checkers a side, none of the mover's on index 0
// and none of the opponent's on index 25, and no point shared.
TBoard randomConsistentBoard(std::mt19937& rng) {
    TBoard board{};
    std::uniform_int_distribution<int> count(0, 15);
    std::uniform_int_distribution<int> moverIndex(1, 25);
    std::uniform_int_distribution<int> opponentIndex(0, 24);
    // Checkers crowd toward the low points half of the time, so bear-offs come up often.
    const bool home = std::bernoulli_distribution(0.3)(rng);
    // With the 0.3 above, about three boards in ten have all the mover's checkers on points 1 to
    // 6. The opponent's are spread over the whole board either way.
    std::uniform_int_distribution<int> homeIndex(1, 6);
    for (int k = count(rng); k > 0; --k)
        ++board[static_cast<std::size_t>(home ? homeIndex(rng) : moverIndex(rng))];
    // A draw on one of the mover's points is dropped, so the opponent may get fewer checkers than
    // drawn but never shares a point.
    for (int k = count(rng); k > 0; --k) {
        const int index = opponentIndex(rng);
        if (board[static_cast<std::size_t>(index)] <= 0) --board[static_cast<std::size_t>(index)];
    }
    return board;
}

// Checks the list of one roll against both oracles: the plays of the list the clients count, one for
// one, each a legal play by the rules, its steps leading to its position, as many dice as the list
// uses, best value first.
void expectMatchesOracle(const TBoard& board, int die1, int die2) {
    SCOPED_TRACE("dice " + std::to_string(die1) + "-" + std::to_string(die2));
    const enginetest::OracleList expected = enginetest::oracleList(board, die1, die2);
    const enginetest::OracleResult legal = enginetest::oraclePlays(board, die1, die2);
    TMoveList list;
    list.Init(board);
    const int count =
        GenerateMoves(board, static_cast<std::uint8_t>(die1), static_cast<std::uint8_t>(die2), list, false);
    ASSERT_EQ(static_cast<std::size_t>(count), expected.positions.size());
    ASSERT_EQ(list.size(), expected.positions.size());
    // A double can use up to four dice, so two or more count as both.
    EXPECT_EQ(list.BothDiceUsed, expected.diceUsed >= 2);
    std::vector<std::pair<TBoard, int>> got;
    // Starts above any value a play can have, so the first play passes the test for descending
    // order.
    double previous = 1e9;
    for (const TMoveNode& play : list) {
        EXPECT_TRUE(legal.positions.count(play.After)) << "a play the rules do not allow";
        got.push_back({play.After, play.StepDie[1]});
        EXPECT_LE(play.Value, previous);
        previous = play.Value;
        // Replaying from the original board checks the start points and dice apart from the stored
        // position. A start point of 0 ends the play, even if a die is still noted for that step.
        TBoard replay = board;
        int steps = 0;
        for (std::size_t k = 1; k <= 4 && play.From[k] != 0; ++k, ++steps) {
            const auto next = enginetest::oracleStep(replay, play.From[k], play.StepDie[k]);
            ASSERT_TRUE(next) << "step " << k << " cannot be made";
            replay = *next;
        }
        EXPECT_EQ(steps, expected.diceUsed);
        EXPECT_EQ(replay, play.After);
        double aux = 1.0;
        EXPECT_EQ(play.Value, core::roundToReal48(Evaluate(play.After, aux)));
    }
    // Pairs sort by position first, which lines them up with the oracle's positions and their
    // first dice. The sizes were asserted equal above, so the index is valid in both.
    std::sort(got.begin(), got.end());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].first, expected.positions[i]) << "play " << i;
        EXPECT_EQ(got[i].second, expected.firstDice[i]) << "play " << i;
    }
}

class GenerateMovesTest : public GlobalStateTest {
protected:
    void SetUp() override {
        GlobalStateTest::SetUp();
        // The cube value enters the gammon weights under the Jacoby rule and in a match, so the
        // tests start from a known one.
        CubeValue = 1;
    }
};

} // namespace

TEST_F(GenerateMovesTest, EveryRollOfTheTablePositionsMatchesTheOracle) {
    for (const enginetest::NamedPosition& position : enginetest::namedPositions()) {
        SCOPED_TRACE(position.name);
        // All 36 ordered rolls are tried, not just the 21 different ones, because the die rolled
        // first can decide which of two plays is kept.
        for (int die1 = 1; die1 <= 6; ++die1)
            for (int die2 = 1; die2 <= 6; ++die2)
                expectMatchesOracle(position.board, die1, die2);
    }
}

TEST_F(GenerateMovesTest, RandomPositionsMatchTheOracle) {
    std::mt19937 rng(20240611);
    for (int trial = 0; trial < 60; ++trial) {
        const TBoard board = randomConsistentBoard(rng);
        SCOPED_TRACE("trial " + std::to_string(trial));
        // Here the larger die is always passed first, which gives 21 rolls for each of the 60
        // boards.
        for (int die1 = 1; die1 <= 6; ++die1)
            for (int die2 = die1; die2 <= 6; ++die2)
                expectMatchesOracle(board, die2, die1);
    }
}

// Worked out by hand, play by play.
TEST_F(GenerateMovesTest, HandWorkedRolls) {
    struct Case {
        const char* what;
        TBoard board;
        int die1, die2;
        std::vector<TBoard> plays;
    };
    const TBoard start = enginetest::startBoard();
    // Describes a position by its changes from the opening: 24/13 is one checker less on 24 and
    // one more on 13.
    auto startWith = [&start](std::initializer_list<std::pair<int, int>> changes) {
        TBoard board = start;
        for (const auto& [index, delta] : changes)
            board[static_cast<std::size_t>(index)] =
                static_cast<std::int8_t>(board[static_cast<std::size_t>(index)] + delta);
        return board;
    };
    // In the second case 12/6 leaves the 5 landing on the blocked 1-point, and 12/7 leaves the 6
    // landing there as well. Either die can be played but not both, so only the 6 counts. In the
    // third case 6 is blocked too, and the 5 to 7 is all that remains.
    const std::vector<Case> cases = {
        {"opening 6-5: 24/13, 24/18 13/8, 24/18 8/3, 13/7 13/8, 13/7 8/3, 13/2, 8/2 8/3; 19 and 1 are "
         "blocked",
         start,
         6,
         5,
         {startWith({{24, -1}, {13, 1}}), startWith({{24, -1}, {18, 1}, {13, -1}, {8, 1}}),
          startWith({{24, -1}, {18, 1}, {8, -1}, {3, 1}}), startWith({{13, -2}, {7, 1}, {8, 1}}),
          startWith({{13, -1}, {7, 1}, {8, -1}, {3, 1}}), startWith({{13, -1}, {2, 1}}),
          startWith({{8, -2}, {2, 1}, {3, 1}})}},
        {"only one die fits and the larger must be played",
         boardOf({{12, 1}, {1, -2}}),
         5,
         6,
         {boardOf({{6, 1}, {1, -2}})}},
        {"the larger die cannot be played, so the smaller is",
         boardOf({{12, 1}, {1, -2}, {6, -2}}),
         6,
         5,
         {boardOf({{7, 1}, {1, -2}, {6, -2}})}},
        {"a double with room for two steps only",
         boardOf({{13, 1}, {4, -2}}),
         3,
         3,
         {boardOf({{7, 1}, {4, -2}})}},
        {"the 6 bears off the highest checker, from the 4-point",
         boardOf({{4, 1}, {3, 1}}),
         6,
         5,
         {TBoard{}}},
        {"8/5*/3* hits twice, 8/6/3* once: the opponent's bar counts the hits",
         boardOf({{8, 1}, {5, -1}, {3, -1}}),
         3,
         2,
         {boardOf({{3, 1}, {0, -2}}), boardOf({{3, 1}, {5, -1}, {0, -1}})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMoveList list;
        list.Init(c.board);
        GenerateMoves(c.board, static_cast<std::uint8_t>(c.die1), static_cast<std::uint8_t>(c.die2), list,
                      false);
        std::set<TBoard> got;
        for (const TMoveNode& play : list)
            got.insert(play.After);
        // The set ignores the order of the list and would hide repeats, which the size check below
        // catches.
        EXPECT_EQ(got, std::set<TBoard>(c.plays.begin(), c.plays.end()));
        EXPECT_EQ(list.size(), c.plays.size());
    }
}

// Bearing off, a play of both dice can end where a play of one die ended, and the list the clients
// count drops the later of the two even when it is the one with more dice: these rolls leave fewer
// plays than the rules do, some become forced, and one loses its play of both dice.
TEST_F(GenerateMovesTest, APlayEndingWhereAnEarlierOneEndedIsDroppedWhateverItsDice) {
    struct Case {
        const char* what;
        TBoard board;
        int die1, die2;
        std::vector<TBoard> plays;
        std::size_t rulesPlays; // positions the rules allow
        // The first is the answer expected from IsForcedPlay for either side, the second the
        // expected BothDiceUsed. That one is false where the dropped play was the only one using
        // two dice.
        bool forced, bothDice;
    };
    // In the first case the 4 takes off the 2-point checker and the 1 another, leaving three.
    // Playing the 1 first, 2/1, and then the 4 leaves four on the 1-point, just where the 4 alone
    // ends. That play is dropped, so the two positions the rules allow become one.
    const std::vector<Case> cases = {
        {"four on the 1-point, one on the 2-point, 4-1: 2/1 1/off ends where 2/off ended",
         boardOf({{2, 1}, {1, 4}, {24, -1}}),
         4,
         1,
         {boardOf({{1, 3}, {24, -1}})},
         2,
         true,
         true},
        {"the same roll the other way round",
         boardOf({{2, 1}, {1, 4}, {24, -1}}),
         1,
         4,
         {boardOf({{1, 3}, {24, -1}})},
         2,
         true,
         true},
        {"2/1 1/off ends where 2/off ended, 2/off 1/off is left",
         boardOf({{2, 1}, {1, 1}, {24, -1}}),
         6,
         1,
         {boardOf({{24, -1}})},
         2,
         true,
         true},
        {"with a checker on the 5-point the 6 takes that one; 5/4/off ends where 5/off ended",
         boardOf({{5, 1}, {2, 1}, {24, -1}}),
         6,
         1,
         {boardOf({{1, 1}, {24, -1}})},
         2,
         true,
         true},
        {"the last checker: 2/1/off ends where 2/off ended, so no play uses both dice",
         boardOf({{2, 1}, {24, -1}}),
         4,
         1,
         {boardOf({{24, -1}})},
         1,
         true,
         false},
        {"two orders of a non-double reaching one position are one play by either count",
         boardOf({{13, 1}, {24, -1}}),
         6,
         5,
         {boardOf({{2, 1}, {24, -1}})},
         1,
         true,
         true},
        {"no bear-off: the two lists agree",
         boardOf({{13, 1}, {9, 1}, {24, -1}}),
         4,
         1,
         {boardOf({{13, 1}, {4, 1}, {24, -1}}), boardOf({{12, 1}, {5, 1}, {24, -1}}),
          boardOf({{9, 1}, {8, 1}, {24, -1}})},
         3,
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto d1 = static_cast<std::uint8_t>(c.die1), d2 = static_cast<std::uint8_t>(c.die2);
        TMoveList list;
        // The list is passed without a call to Init first, and the count and contents must be
        // right all the same.
        ASSERT_EQ(GenerateMoves(c.board, d1, d2, list, false), static_cast<int>(c.plays.size()));
        std::vector<TBoard> got;
        for (const TMoveNode& play : list)
            got.push_back(play.After);
        std::vector<TBoard> expected = c.plays;
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected);
        EXPECT_EQ(list.BothDiceUsed, c.bothDice);
        EXPECT_EQ(enginetest::oracleList(c.board, c.die1, c.die2).positions, expected);
        EXPECT_EQ(enginetest::oraclePlays(c.board, c.die1, c.die2).positions.size(), c.rulesPlays);
        // The same position is turned into a table for each side in turn; whether the play is
        // forced must not depend on which side is to move.
        for (const std::uint8_t side : {1, 2})
            EXPECT_EQ(IsForcedPlay(engine::checkerTableOf(c.board, side), side, d1, d2), c.forced)
                << "side " << int(side);
    }
}

// One checker on the 1-point: the die rolled first takes it off and the other die's play, which ends on
// the same empty board, is dropped, so the play listed is of the smaller die when that came first.
TEST_F(GenerateMovesTest, TheDieRolledFirstStandsForAPlayBothDiceReach) {
    const TBoard board = boardOf({{1, 1}, {24, -1}});
    for (const auto& [die1, die2] : {std::pair{1, 6}, std::pair{6, 1}}) {
        TMoveList list;
        ASSERT_EQ(GenerateMoves(board, static_cast<std::uint8_t>(die1), static_cast<std::uint8_t>(die2), list,
                                false),
                  1);
        // Element 0 is unused and the steps start at 1, so this is a single step from the 1-point.
        EXPECT_EQ(list.First()->From, (std::array<std::uint8_t, 5>{0, 1, 0, 0, 0}));
        EXPECT_EQ(list.First()->StepDie[1], die1);
        EXPECT_FALSE(list.BothDiceUsed);
    }
}

TEST_F(GenerateMovesTest, EnteringAgainstFiveClosedPointsNeedsTheAce) {
    // Only the 24-point is open; the 24/23 .. 24/19 continuations are blocked, 24/18 is not.
    const TBoard board = boardOf({{25, 1}, {6, 2}, {19, -2}, {20, -2}, {21, -2}, {22, -2}, {23, -2}});
    // A die of n enters on 25 - n, so 2 to 6 meet the points 23 down to 19, which are all held by
    // two checkers. A roll without an ace therefore has no play.
    for (int die1 = 1; die1 <= 6; ++die1)
        for (int die2 = 1; die2 <= 6; ++die2) {
            SCOPED_TRACE(std::to_string(die1) + "-" + std::to_string(die2));
            TMoveList list;
            const int count = GenerateMoves(board, static_cast<std::uint8_t>(die1),
                                            static_cast<std::uint8_t>(die2), list, false);
            // 1-1: the two 6-point checkers share the three other aces as 6/3 or 6/5 6/4.
            const int expected = die1 == 1 && die2 == 1 ? 2 : die1 == 1 || die2 == 1 ? 1 : 0;
            EXPECT_EQ(count, expected);
            for (const TMoveNode& play : list) {
                EXPECT_EQ(play.From[1], 25);
                EXPECT_EQ(play.StepDie[1], 1);
            }
        }
    TMoveList list;
    // The 6 comes first in the roll but cannot enter, so the ace has to be played before it. After
    // 25/24 the 6 can only go 24/18: the checkers on the 6-point may not bear off while one is
    // outside the home board.
    GenerateMoves(board, 6, 1, list, false);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.First()->After,
              boardOf({{18, 1}, {6, 2}, {19, -2}, {20, -2}, {21, -2}, {22, -2}, {23, -2}}));
}

TEST_F(GenerateMovesTest, NothingEntersAgainstSixClosedPoints) {
    // The fourteen checkers on 13 would have moves of their own, but none may move while one is on
    // the bar.
    const TBoard board =
        boardOf({{25, 1}, {13, 14}, {19, -2}, {20, -2}, {21, -2}, {22, -2}, {23, -2}, {24, -2}});
    for (int die1 = 1; die1 <= 6; ++die1)
        for (int die2 = 1; die2 <= 6; ++die2) {
            TMoveList list;
            EXPECT_EQ(GenerateMoves(board, static_cast<std::uint8_t>(die1), static_cast<std::uint8_t>(die2),
                                    list, false),
                      0);
            EXPECT_TRUE(list.empty());
        }
}

TEST_F(GenerateMovesTest, StepsOfPartialPlaysKeepTheDieThatDidNotFit) {
    TMoveList list;
    GenerateMoves(boardOf({{13, 1}, {4, -2}}), 3, 3, list, false);
    ASSERT_EQ(list.size(), 1u);
    // 13/10/7 uses two 3s and the third would land on the blocked 4-point. Its die stays in
    // StepDie[3] while From[3] is 0, so steps have to be counted by start points and not by dice.
    EXPECT_EQ(list.First()->From, (std::array<std::uint8_t, 5>{0, 13, 10, 0, 0}));
    EXPECT_EQ(list.First()->StepDie, (std::array<std::uint8_t, 5>{0, 3, 3, 3, 0}));

    GenerateMoves(boardOf({{12, 1}, {1, -2}}), 6, 5, list, false);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.First()->From, (std::array<std::uint8_t, 5>{0, 12, 0, 0, 0}));
    EXPECT_EQ(list.First()->StepDie, (std::array<std::uint8_t, 5>{0, 6, 5, 0, 0}));
}

// Without the duplicate check a play that stops early comes once for every later start point that
// was tried: counted by hand from the loops.
TEST_F(GenerateMovesTest, WithoutTheDuplicateCheckEveryTriedSequenceIsListed) {
    TMoveList list;
    // 12/6 with the 5 failing from each of the twelve second start points 12..1.
    EXPECT_EQ(GenerateMoves(boardOf({{12, 1}, {1, -2}}), 6, 5, list, true), 12);
    // 3-3 from 13 with the 4-point blocked: the start points that can ever move are 13, 10 and 4;
    // 13/10/7 stops at the third step for K = 10 (with L = 10 or 4) and K = 4 (L = 4).
    EXPECT_EQ(GenerateMoves(boardOf({{13, 1}, {4, -2}}), 3, 3, list, true), 3);
    // With the duplicate check the three repeats of 13/10/7 become one play.
    EXPECT_EQ(GenerateMoves(boardOf({{13, 1}, {4, -2}}), 3, 3, list, false), 1);
}

TEST_F(GenerateMovesTest, ADieOutsideOneToSixGivesNoPlay) {
    TMoveList list;
    // One bad die is enough to give no play, even though the 3 could be played from the opening.
    EXPECT_EQ(GenerateMoves(enginetest::startBoard(), 0, 3, list, false), 0);
    EXPECT_EQ(GenerateMoves(enginetest::startBoard(), 7, 7, list, false), 0);
}

TEST_F(GenerateMovesTest, TheFastPathGivesTheBestValueOfTheList) {
    // One generator serves all positions and rolls, so anything left over from an earlier call
    // would show up as a wrong best value.
    engine::MoveGenerator generator;
    for (const enginetest::NamedPosition& position : enginetest::namedPositions())
        for (int die1 = 1; die1 <= 6; ++die1)
            for (int die2 = 1; die2 <= 6; ++die2) {
                TMoveList list;
                GenerateMoves(position.board, static_cast<std::uint8_t>(die1),
                              static_cast<std::uint8_t>(die2), list, false);
                const std::optional<double> best = generator.bestValue(position.board, die1, die2);
                ASSERT_EQ(best.has_value(), !list.empty());
                if (best) {
                    EXPECT_EQ(*best, list.First()->Value);
                }
            }
}

TEST(MoveChecker, SingleStepsTable) {
    struct Case {
        const char* what;
        TBoard board;
        int from, die;
        bool legal;
        TBoard after;
    };
    // Home has checkers on 6, 4 and 1. A 4 takes one off the 4-point exactly, while a 6 from the
    // same point is refused because the 6-point is still occupied.
    const TBoard home = boardOf({{6, 1}, {4, 2}, {1, 1}});
    const std::vector<Case> cases = {
        {"die 0 is no step", home, 9, 0, true, home},
        {"no own checker", home, 5, 1, false, home},
        {"a blot is hit", boardOf({{8, 1}, {5, -1}}), 8, 3, true, boardOf({{5, 1}, {0, -1}})},
        {"two opponents block", boardOf({{8, 1}, {5, -2}}), 8, 3, false, boardOf({{8, 1}, {5, -2}})},
        {"the bar first", boardOf({{25, 1}, {8, 1}}), 8, 3, false, boardOf({{25, 1}, {8, 1}})},
        {"entering", boardOf({{25, 1}, {8, 1}}), 25, 3, true, boardOf({{22, 1}, {8, 1}})},
        {"exact bear-off", home, 4, 4, true, boardOf({{6, 1}, {4, 1}, {1, 1}})},
        {"larger die from a point with a higher checker", home, 4, 6, false, home},
        {"larger die from the highest point", home, 6, 6, true, boardOf({{4, 2}, {1, 1}})},
        {"no bearing off with a checker outside", boardOf({{7, 1}, {2, 1}}), 2, 2, false,
         boardOf({{7, 1}, {2, 1}})},
        {"start point outside the board", home, 26, 1, false, home},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TBoard board = c.board;
        EXPECT_EQ(MoveChecker(board, static_cast<std::uint8_t>(c.from), static_cast<std::uint8_t>(c.die)),
                  c.legal);
        // The board is compared for refused steps too: a step that returns false must leave it as
        // it was.
        EXPECT_EQ(board, c.after);
    }
    // The 5 can be played 6/1 onto the mover's own checker. On the next board it would have to
    // enter on 20, which two opponents hold.
    EXPECT_TRUE(CanPlayDie(home, 5));
    EXPECT_FALSE(CanPlayDie(boardOf({{25, 1}, {20, -2}}), 5));
}

// 2-1 from the 6- and 5-points in a race: 6/3 and 5/2 both leave 8 pips on two points and tie, 6/4 5/4
// leaves one point and is worse. The loops meet 6/4 5/4 first, then 6/5/3, then 5/4/2; of the tied
// plays the one met later stands first.
TEST_F(GenerateMovesTest, TiedPlaysListTheLaterGeneratedFirst) {
    const TBoard board = boardOf({{6, 1}, {5, 1}, {24, -1}});
    // Both orders of the dice must give the same list, ties included.
    for (const auto& [die1, die2] : {std::pair{2, 1}, std::pair{1, 2}}) {
        TMoveList list;
        ASSERT_EQ(GenerateMoves(board, static_cast<std::uint8_t>(die1), static_cast<std::uint8_t>(die2), list,
                                false),
                  3);
        const TMoveNode* first = list.First();
        const TMoveNode* second = TMoveList::NextOf(first);
        EXPECT_EQ(first->After, boardOf({{6, 1}, {2, 1}, {24, -1}}));
        EXPECT_EQ(second->After, boardOf({{5, 1}, {3, 1}, {24, -1}}));
        EXPECT_EQ(first->Value, second->Value);
        EXPECT_EQ(list.Last()->After, boardOf({{4, 2}, {24, -1}}));
        // The strict comparison shows that the last play is really worse and not a third one in
        // the tie.
        EXPECT_LT(list.Last()->Value, second->Value);
    }
}

TEST_F(GenerateMovesTest, AReusedListHoldsWhatAFreshOneWould) {
    const TBoard board = enginetest::namedPositions()[1].board;
    TMoveList reused;
    // The rolls differ in how many plays they give and nothing clears the list between them, so a
    // play left from an earlier roll would show.
    for (const auto& [die1, die2] :
         {std::pair{6, 5}, std::pair{1, 1}, std::pair{2, 1}, std::pair{6, 6}, std::pair{4, 3}}) {
        TMoveList fresh;
        const auto d1 = static_cast<std::uint8_t>(die1), d2 = static_cast<std::uint8_t>(die2);
        ASSERT_EQ(GenerateMoves(board, d1, d2, reused, false), GenerateMoves(board, d1, d2, fresh, false));
        ASSERT_EQ(reused.size(), fresh.size());
        // The sizes were asserted equal, so the end of one list serves for both. Nodes are
        // compared in order, with their steps and values, not just as a set of positions.
        for (auto a = reused.begin(), b = fresh.begin(); b != fresh.end(); ++a, ++b) {
            EXPECT_EQ(a->After, b->After);
            EXPECT_EQ(a->From, b->From);
            EXPECT_EQ(a->StepDie, b->StepDie);
            EXPECT_EQ(a->Value, b->Value);
        }
    }
}
