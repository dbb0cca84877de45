/*
 * Runs the computer player on fixed positions and judges it by its play and by the trail it
 * leaves: the progress reports and the number of polls. Expected values come from the static move
 * list, the bear-off table or an independent roll average. The search is steered through globals
 * such as SearchWidth, PruneMargin, forceAt and the match scores, so a test sets these before it
 * calls choose. Reports pile up across searches, which is why a test that searches more than once
 * clears them in between.
 */
#include "engine/computer.h"

#include "engine/bearoff.h"
#include "engine/evaluate.h"
#include "engine/movegen.h"
#include "foundation/core/globals.h"
#include "oracle.h"
#include "positions.h"
#include "searchprobe.h"
#include "rolloracle.h"

#include <gtest/gtest.h>

#include <cmath>

using enginetest::boardOf;
using enginetest::countOf;
using enginetest::flipped;
using enginetest::forceAt;
using enginetest::oracleAverage;
using enginetest::polls;
using enginetest::Report;
using enginetest::reports;

namespace {

// Steps are numbered from 1, as in ChooseMove's arguments, so from[0] stays 0; a 0 at a later step
// ends the play.
struct Choice {
    std::uint8_t from[5] = {};
    std::uint8_t die1 = 0, die2 = 0;
    TBoard after{};
};

// The computer's play of `board` for side 1, and the position it leads to.
Choice choose(const TBoard& board, int die1, int die2, std::uint8_t side = 1) {
    Choice c;
    // Stays in the mover's numbering for either side, since the steps returned are in that
    // numbering too.
    TBoard sideView = board;
    ChooseMove(engine::checkerTableOf(board, side), side, static_cast<std::uint8_t>(die1),
               static_cast<std::uint8_t>(die2), c.from[1], c.from[2], c.from[3], c.from[4], c.die1, c.die2);
    // More than two steps occur only with a double, where both dice are equal, so die1 serves for
    // steps 3 and 4.
    const std::uint8_t dice[5] = {0, c.die1, c.die2, c.die1, c.die1};
    // Replaying the steps through MoveChecker checks that each one is legal as well as giving the
    // final position.
    for (int k = 1; k <= 4 && c.from[k] != 0; ++k)
        EXPECT_TRUE(MoveChecker(sideView, c.from[k], dice[k])) << "step " << k;
    c.after = sideView;
    return c;
}

class ComputerTest : public enginetest::SearchTest {};

const TBoard& middleGame() {
    return enginetest::namedPositions()[1].board;
}

} // namespace

TEST(SetComputerParams, ProfileValuesBecomeTheTunables) {
    // This test has no fixture, so it resets the tunables itself, here and again at the end, to
    // keep its values out of other tests.
    engine::resetComputerPlayer();
    struct Case {
        double p1;
        int width;
    };
    // Round(P1 x 20) + 1, halves to the even neighbour, held to 1..255.
    for (const Case& c : {Case{0, 1}, Case{0.125, 3}, Case{0.175, 5}, Case{0.52, 11}, Case{100, 255},
                          Case{-1, 1}, Case{NAN, 1}}) {
        // 0.125 gives 2.5, rounded to 2, so a width of 3; 0.175 gives 3.5, rounded to 4, so 5. 100
        // would give 2001 and is held to 255.
        SetComputerParams(0, c.p1, 0, 0, 1, 1, 1, 1, 0, 0);
        EXPECT_EQ(SearchWidth, c.width) << c.p1;
    }
    SetComputerParams(1, 0.2, 99, 0.35, 0.19, 0.29, 0.35, 0.78, 0.58, 1.0);
    EXPECT_EQ(SearchWidth, 5);
    EXPECT_EQ(LookaheadWeight, 0.35);
    // The four weights are scaled to add up to 100; 0.19 + 0.29 + 0.35 + 0.78 is the 1.61 divided
    // by here.
    EXPECT_DOUBLE_EQ(WeightPoints, 0.19 / 1.61 * 100);
    EXPECT_DOUBLE_EQ(WeightPrime, 0.29 / 1.61 * 100);
    EXPECT_DOUBLE_EQ(WeightHome, 0.35 / 1.61 * 100);
    EXPECT_DOUBLE_EQ(WeightRace, 0.78 / 1.61 * 100);
    EXPECT_EQ(CubeFactor, 0.58);
    EXPECT_EQ(PruneMargin, 1.0);
    EXPECT_FALSE(SkipDoubles);
    SetComputerParams(0, 0, 0, 0, 1, 1, 1, 1, 0, 0);
    EXPECT_TRUE(SkipDoubles);
    EXPECT_EQ(WeightPoints, 25);
    EXPECT_EQ(WeightPrime, 25);
    EXPECT_EQ(WeightHome, 25);
    EXPECT_EQ(WeightRace, 25);
    SetComputerParams(0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // With a sum of zero there is nothing to scale by. A NaN in any weight would make this
    // comparison fail, so it also rules out a 0 / 0.
    EXPECT_EQ(WeightPoints + WeightPrime + WeightHome + WeightRace, 0);
    engine::resetComputerPlayer();
}

TEST_F(ComputerTest, LookaheadAveragesTheBestReplies) {
    for (const bool skip : {true, false}) {
        SkipDoubles = skip;
        for (const enginetest::NamedPosition& position : enginetest::namedPositions()) {
            SCOPED_TRACE(std::string(position.name) + (skip ? ", doubles left out" : ", with doubles"));
            const TBoard& b = position.board;
            double aux = 1.0;
            EXPECT_EQ(Lookahead(b, 0), Evaluate(b, aux));
            // After the mover's play the opponent rolls, so his average is taken on the flipped
            // board and negated to give the mover's value.
            const double e1 = -oracleAverage(flipped(b), skip);
            EXPECT_NEAR(Lookahead(b, 1), e1, 1e-12);
            // A weighted mean of the two levels: with e1 = 0.2, an own average of 0.6 and a weight
            // of 0.5 it is (0.2 + 0.3) / 1.5 = 0.333.
            EXPECT_NEAR(Lookahead(b, 2),
                        (e1 + oracleAverage(b, skip) * LookaheadWeight) / (LookaheadWeight + 1), 1e-12);
        }
    }
}

TEST_F(ComputerTest, AForcedPlayIsAnsweredWithoutASearch) {
    // Only the 6 of a 6-5 can be played from 12: the 5-point and the 1-point are blocked after it.
    const Choice c = choose(boardOf({{12, 1}, {1, -2}}), 6, 5);
    // 12/6 leaves 6/1 blocked and 12/7 leaves 7/1 blocked, so just one die can be played, and the
    // rules then demand the larger.
    EXPECT_EQ(c.from[1], 12);
    EXPECT_EQ(c.from[2], 0);
    EXPECT_EQ(c.die1, 6);
    EXPECT_EQ(c.die2, 5);
    EXPECT_EQ(enginetest::reportedSteps(), (std::vector<int>{ProgressStart, ProgressEnd}));
}

TEST_F(ComputerTest, SearchWidthOnePlaysTheBestStaticPlay) {
    // The second argument, 0, gives a SearchWidth of 1.
    SetComputerParams(0, 0, 0, 0.45, 20, 20, 20, 40, 0.5, 1.0);
    TMoveList list;
    GenerateMoves(middleGame(), 6, 4, list, false);
    ASSERT_GT(list.size(), 5u);
    // Positions are compared rather than steps, because different step orders can end in the same
    // position.
    EXPECT_EQ(choose(middleGame(), 6, 4).after, list.First()->After);
    EXPECT_EQ(enginetest::reportedSteps(), (std::vector<int>{ProgressStart, ProgressEnd}));
}

// Within the margin, only the first SearchWidth plays in static order are searched; below it none.
TEST_F(ComputerTest, OnlyTheBestPlaysWithinTheMarginAreSearched) {
    TMoveList list;
    GenerateMoves(middleGame(), 5, 2, list, false);
    std::vector<TBoard> order;
    for (const TMoveNode& play : list)
        order.push_back(play.After);
    ASSERT_GT(order.size(), 4u);

    const double fourth = TMoveList::NextOf(TMoveList::NextOf(TMoveList::NextOf(list.First())))->Value;
    // In the first case the margin is wide and the width of 3 does the cutting; in the second the
    // width is generous and the margin reaches down to the fourth play's value.
    for (const auto& [width, margin] : {std::pair{3, 10.0}, std::pair{9, list.First()->Value - fourth}}) {
        SCOPED_TRACE(width);
        const double threshold = list.First()->Value - margin;
        std::size_t kept = 0;
        for (const TMoveNode& play : list)
            kept += play.Value >= threshold;
        const std::size_t searched = std::min<std::size_t>(kept, static_cast<std::size_t>(width));
        ASSERT_GE(searched, 3u);
        reports.clear();
        SearchWidth = static_cast<std::uint8_t>(width);
        PruneMargin = margin;
        choose(middleGame(), 5, 2);
        ASSERT_EQ(static_cast<std::size_t>(countOf(ProgressCandidate)), searched);
        std::size_t k = 0;
        for (const Report& r : reports)
            if (r.step == ProgressCandidate) {
                EXPECT_EQ(r.after, order[k++]);
            }
        // Six first dice on each of two levels make 12 steps a candidate, so three candidates give
        // 36.
        EXPECT_EQ(ProgressTotal, 12 * static_cast<int>(searched));
        // Every first die of both levels of every candidate counts one step; the last reports 1.
        EXPECT_EQ(ProgressCount, ProgressTotal);
        double last = 0;
        for (const Report& r : reports)
            if (r.step == ProgressFraction) last = r.value;
        EXPECT_EQ(last, 1.0);
    }
}

TEST_F(ComputerTest, AMoveForcedDuringTheFirstCandidateIsTheBestStaticPlay) {
    PruneMargin = 10;
    TMoveList list;
    GenerateMoves(middleGame(), 6, 3, list, false);
    // The very first poll forces the move, so the first candidate is cut short; it must still be
    // reported as the new best, or there would be no play to return.
    forceAt = 1;
    EXPECT_EQ(choose(middleGame(), 6, 3).after, list.First()->After);
    EXPECT_EQ(enginetest::reportedSteps(),
              (std::vector<int>{ProgressStart, ProgressCandidate, ProgressLookaheadValue,
                                ProgressLookaheadValue, ProgressNewBest, ProgressEnd}));
    // The flag is still set after the search ends; the next search clears it, as checked below.
    EXPECT_TRUE(AbortSearch);
    // The next search starts afresh.
    forceAt = 0;
    reports.clear();
    choose(middleGame(), 6, 3);
    EXPECT_FALSE(AbortSearch);
    EXPECT_EQ(countOf(ProgressCandidate), SearchWidth);
}

TEST_F(ComputerTest, AMoveForcedLaterIsTheBestFoundSoFar) {
    // Each candidate polls twelve times: the 25th poll is the first of the third candidate.
    PruneMargin = 10;
    // Two complete candidates use 24 polls.
    forceAt = 25;
    const Choice c = choose(middleGame(), 6, 3);
    EXPECT_EQ(countOf(ProgressCandidate), 3);
    TBoard best{};
    for (const Report& r : reports)
        if (r.step == ProgressNewBest) best = r.after;
    // The third candidate was broken off, so the play must be the last one announced as a new
    // best.
    EXPECT_EQ(c.after, best);
    EXPECT_EQ(polls, 25);
}

TEST_F(ComputerTest, ABearOffRaceTakesTheDatabasesChoiceWithoutLookingAhead) {
    const TBoard board = boardOf({{6, 2}, {5, 1}, {4, 3}, {2, 1}, {19, -3}, {21, -2}});
    TMoveList list;
    const int plays = GenerateMoves(board, 4, 2, list, false);
    ASSERT_GT(plays, 2);
    const Choice c = choose(board, 4, 2);
    // 5, then each play examined (3) in list order, a new best (2) right after it, then 4.
    const std::vector<int> codes = enginetest::reportedSteps();
    ASSERT_GE(codes.size(), 4u);
    EXPECT_EQ(codes.front(), ProgressStart);
    EXPECT_EQ(codes.back(), ProgressEnd);
    EXPECT_EQ(codes[1], ProgressCandidate);
    EXPECT_EQ(codes[2], ProgressNewBest); // the first play is the first best
    for (std::size_t k = 1; k + 1 < codes.size(); ++k) {
        EXPECT_TRUE(codes[k] == ProgressCandidate ||
                    (codes[k] == ProgressNewBest && codes[k - 1] == ProgressCandidate))
            << "step " << k << ": " << codes[k];
    }
    EXPECT_EQ(countOf(ProgressCandidate), plays);
    const TMoveNode* examined = list.First();
    for (const Report& r : reports)
        if (r.step == ProgressCandidate) {
            // Stops the test before a null node is read, should there be more reports than plays
            // in the list.
            ASSERT_NE(examined, nullptr);
            EXPECT_EQ(r.after, examined->After);
            examined = TMoveList::NextOf(examined);
        }
    EXPECT_EQ(polls, 0);
    // The play reported last as the best is the one played, with the fewest expected rolls.
    std::uint16_t fewest = 65535;
    for (const TMoveNode& play : list)
        fewest = std::min(fewest, BearoffValue(play.After));
    // Compares the table values, not the positions, since several plays may share the fewest
    // rolls.
    EXPECT_EQ(BearoffValue(c.after), fewest);
    // Without the table the same race is searched.
    FreeEndgame();
    reports.clear();
    choose(board, 4, 2);
    EXPECT_GT(countOf(ProgressFraction), 0);
    EXPECT_GT(polls, 0);
}

// In a match, whether a gammon counts depends on the real sides' scores: the table serves a race in
// which the mover, side 1 or 2, could lose a gammon that cannot count for the opponent.
TEST_F(ComputerTest, TheSideOfTheMoverDecidesWhetherAGammonCounts) {
    // The mover has all 15 checkers left and the opponent one, on his 1-point, so the mover could
    // well lose a gammon.
    const TBoard board = boardOf({{6, 8}, {5, 7}, {24, -1}});
    MatchMode = true;
    MatchLength = 5;
    for (const std::uint8_t side : {1, 2}) {
        SCOPED_TRACE(side);
        MatchScores = {0, 0, 0};
        // The opponent needs one point, which a plain win gives him, so a gammon adds nothing and
        // the table may decide.
        MatchScores[engine::otherSide(side)] = 4;
        reports.clear();
        choose(board, 6, 5, side);
        EXPECT_EQ(countOf(ProgressFraction), 0) << "the table did not serve";
        MatchScores = {0, 0, 0};
        // Now the opponent has 0 of 5 and a gammon's second point helps him, so the race has to be
        // searched.
        MatchScores[side] = 4;
        reports.clear();
        choose(board, 6, 5, side);
        EXPECT_GT(countOf(ProgressFraction), 0) << "the table served a race with a gammon at stake";
    }
}

TEST_F(ComputerTest, EitherSideGetsThePlayInItsOwnNumbering) {
    SetComputerParams(0, 0.1, 0, 0.45, 20, 20, 20, 40, 0.5, 0.12);
    for (const auto& [d1, d2] : {std::pair{6, 1}, std::pair{4, 4}, std::pair{5, 3}}) {
        const Choice one = choose(middleGame(), d1, d2, 1);
        const Choice two = choose(middleGame(), d1, d2, 2);
        EXPECT_EQ(one.after, two.after);
        // Both plays are in the mover's own numbering, so even the steps must agree, not just the
        // final positions.
        EXPECT_EQ(std::vector<int>(one.from, one.from + 5), std::vector<int>(two.from, two.from + 5));
    }
}

TEST_F(ComputerTest, PositionEquityForTheSideOnRoll) {
    const TBoard board = middleGame();
    const CheckerTable table = engine::checkerTableOf(board, 2);
    double aux = 1.0;
    EXPECT_EQ(PositionEquity(table, 2, 0), Evaluate(board, aux));
    EXPECT_TRUE(reports.empty());
    // Side 2 on roll: the opponent has just moved, and his reply average is side 2's average.
    EXPECT_NEAR(PositionEquity(table, 2, 1), oracleAverage(board, true), 1e-12);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.front().step, ProgressStart);
    EXPECT_EQ(reports.back().step, ProgressEnd);
    // One more report stands between the final fraction and ProgressEnd.
    EXPECT_EQ(reports[reports.size() - 3].step, ProgressFraction);
    EXPECT_EQ(reports[reports.size() - 3].value, 1.0);
}

TEST_F(ComputerTest, PollEngineRunsTheMessagesAndReportsTheForceMove) {
    // A flag left over from before the poll must not count; only one raised while the messages run
    // does.
    ForceMove = true;
    EXPECT_FALSE(PollEngine());
    EXPECT_EQ(polls, 1);
    forceAt = 2;
    EXPECT_TRUE(PollEngine());
    // Without a hook nothing can raise the flag, and the force just reported must not carry over.
    InstallPumpHook(nullptr);
    EXPECT_FALSE(PollEngine());
}
