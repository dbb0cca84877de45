#include "engine/bearoff.h"

#include "endgame.h"
#include "engine/computer.h"
#include "engine/movegen.h"
#include "engine/evaluate.h"
#include "foundation/core/files.h"
#include "foundation/core/scopedvalue.h"
#include "positions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>

using enginetest::boardOf;

namespace {

class BearoffTest : public enginetest::EndgameTest {};

// The home board with c6 .. c1 checkers on the points 6 .. 1, as the mover's board.
TBoard homeBoard(int c6, int c5, int c4, int c3, int c2, int c1) {
    return boardOf({{6, c6}, {5, c5}, {4, c4}, {3, c3}, {2, c2}, {1, c1}});
}

// Calls visit(counts) for every home board of at most `most` checkers, listed with the 6-point slowest
// and the 1-point fastest.
template <typename Visit>
void forEachHomeBoard(int most, Visit&& visit) {
    std::array<int, 7> c{};
    for (c[6] = 0; c[6] <= most; ++c[6])
        for (c[5] = 0; c[5] + c[6] <= most; ++c[5])
            for (c[4] = 0; c[4] + c[5] + c[6] <= most; ++c[4])
                for (c[3] = 0; c[3] + c[4] + c[5] + c[6] <= most; ++c[3])
                    for (c[2] = 0; c[2] + c[3] + c[4] + c[5] + c[6] <= most; ++c[2])
                        for (c[1] = 0; c[1] + c[2] + c[3] + c[4] + c[5] + c[6] <= most; ++c[1])
                            visit(c);
}

} // namespace

TEST(BearoffIndex, NamedHomeBoards) {
    struct Case {
        std::array<int, 7> counts; // [point]
        int index;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0, 0}, 0},   {{0, 1, 0, 0, 0, 0, 0}, 1},      {{0, 0, 1, 0, 0, 0, 0}, 16},
        {{0, 15, 0, 0, 0, 0, 0}, 15}, {{0, 0, 0, 0, 0, 0, 1}, 15'504}, {{0, 0, 0, 0, 0, 0, 15}, 54'263},
        {{0, 1, 0, 0, 0, 0, 15}, 0},  {{0, -1, 0, 0, 0, 0, 0}, 0},     {{0, 0, 0, 16, 0, 0, 0}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::bearoffIndex(c.counts), c.index)
            << c.counts[6] << " on 6, " << c.counts[1] << " on 1";
}

// The index is the rank of the board when every board is listed with the 6-point slowest.
TEST(BearoffIndex, CountsTheBoardsBeforeInTheListing) {
    int expected = 0;
    forEachHomeBoard(
        15, [&expected](const std::array<int, 7>& c) { ASSERT_EQ(engine::bearoffIndex(c), expected++); });
    EXPECT_EQ(expected, BearoffPositions + 1);
}

TEST_F(BearoffTest, KnownExpectedRolls) {
    EXPECT_EQ(BearoffValue(homeBoard(0, 0, 0, 0, 0, 0)), 0);
    EXPECT_EQ(BearoffValue(homeBoard(0, 0, 0, 0, 0, 1)), 1000); // the first entry of the file
    EXPECT_EQ(BearoffValue(homeBoard(0, 0, 0, 0, 1, 0)), 1000); // index 16
    EXPECT_EQ(BearoffValue(homeBoard(1, 0, 0, 0, 0, 0)), 1250); // 9 rolls of 36 fail: 1-1, 2-1, 3-1, 4-1, 3-2
    EXPECT_EQ(BearoffValue(homeBoard(0, 0, 0, 0, 0, 15)), 6980);  // index 15
    EXPECT_EQ(BearoffValue(homeBoard(15, 0, 0, 0, 0, 0)), 12266); // the last entry
    // The opponent's checkers in the mover's home board count as empty points.
    EXPECT_EQ(BearoffValue(boardOf({{6, 1}, {3, -2}, {20, 3}})), 1250);
    std::uint16_t largest = 0;
    for (int k = 0; k < BearoffPositions; ++k)
        largest = std::max(largest, EndgameTable[k]);
    EXPECT_EQ(largest, 12266);
}

// Every home board of up to three checkers against a brute force over the legal plays.
TEST_F(BearoffTest, SmallHomeBoardsMatchTheOracle) {
    std::map<TBoard, double> known;
    int checked = 0;
    forEachHomeBoard(3, [&](const std::array<int, 7>& c) {
        const TBoard board = homeBoard(c[6], c[5], c[4], c[3], c[2], c[1]);
        ASSERT_EQ(BearoffValue(board), std::lround(enginetest::oracleRollsToBearOff(board, known) * 1000))
            << c[6] << c[5] << c[4] << c[3] << c[2] << c[1];
        ++checked;
    });
    EXPECT_EQ(checked, 84);
}

TEST_F(BearoffTest, OnlyAFileOfExactlyTheTablesLengthIsLoaded) {
    const std::string dir = testsupport::makeTempDir("endgame");
    const auto whole = core::readFile(AppDir + "DATA/ENDGAME.DAT");
    ASSERT_TRUE(whole);
    for (const std::size_t length : {std::size_t{0}, std::size_t{1}, EndgameFileSize - 1, EndgameFileSize,
                                     EndgameFileSize + 1, 3 * EndgameFileSize}) {
        SCOPED_TRACE(length);
        std::string contents = whole->substr(0, length);
        contents.resize(length, '\x7F');
        ASSERT_TRUE(core::writeFileAtomic(dir + "ENDGAME.DAT", contents));
        EXPECT_EQ(engine::loadEndgameFile(dir + "ENDGAME.DAT"), length == EndgameFileSize);
        EXPECT_EQ(EndgameTable != nullptr, length == EndgameFileSize);
        EXPECT_EQ(BearoffValue(homeBoard(1, 0, 0, 0, 0, 0)), length == EndgameFileSize ? 1250 : 0);
        EXPECT_EQ(UseBearoffDb(homeBoard(1, 0, 0, 0, 0, 0)), length == EndgameFileSize);
    }
    EXPECT_FALSE(engine::loadEndgameFile(dir + "missing.dat"));
    testsupport::removeTree(dir);
}

// The program's DATA/ first; DATA/ below the working directory only when the program has none.
TEST_F(BearoffTest, TheProgramsOwnTableComesBeforeTheWorkingDirectorys) {
    const std::string dir = testsupport::makeTempDir("endgame");
    const auto whole = core::readFile(AppDir + "DATA/ENDGAME.DAT");
    ASSERT_TRUE(whole);
    std::string other = *whole;
    other[2 * (15'504 - 1)] = 1; // one checker on the 6-point: 1 + 4 x 256 = 1025
    other[2 * (15'504 - 1) + 1] = 4;
    ASSERT_TRUE(core::ensureDirectory(dir + "work/data"));
    ASSERT_TRUE(core::writeFileAtomic(dir + "work/data/endgame.dat", other));
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir + "work");

    LoadEndgame();
    EXPECT_EQ(BearoffValue(homeBoard(1, 0, 0, 0, 0, 0)), 1250);
    AppDir = dir + "app/";
    LoadEndgame();
    EXPECT_EQ(BearoffValue(homeBoard(1, 0, 0, 0, 0, 0)), 1025);
    std::filesystem::remove(dir + "work/data/endgame.dat");
    LoadEndgame();
    EXPECT_EQ(EndgameTable, nullptr);
    FreeEndgame();
    FreeEndgame();

    std::filesystem::current_path(previous);
    testsupport::removeTree(dir);
}

TEST_F(BearoffTest, TheDatabaseServesRacesWithoutGammonAtStake) {
    struct Case {
        const char* what;
        TBoard board;
        bool use, ready;
    };
    const Case cases[] = {
        {"a race, both sides with checkers off", boardOf({{6, 2}, {1, 3}, {19, -4}, {24, -1}}), true, true},
        {"contact", boardOf({{6, 2}, {1, 3}, {4, -1}, {24, -1}}), false, false},
        {"an opponent's checker on the bar", boardOf({{6, 2}, {1, 3}, {0, -1}, {24, -1}}), false, false},
        {"the mover may lose a gammon", boardOf({{6, 15}, {24, -1}}), false, false},
        {"a race with outside checkers", boardOf({{9, 2}, {1, 3}, {19, -4}, {24, -1}}), true, true},
        // A loser with every checker home risks a gammon only when the winner is less than 5 pips away.
        {"the opponent's checkers home, the mover far from done", boardOf({{6, 2}, {19, -15}}), true, true},
        {"the opponent may lose a gammon", boardOf({{1, 1}, {19, -15}}), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(UseBearoffDb(c.board), c.use);
        EXPECT_EQ(BearoffReady(c.board), c.ready);
    }
    FreeEndgame();
    EXPECT_FALSE(UseBearoffDb(cases[0].board));
    EXPECT_FALSE(BearoffReady(cases[0].board));
}

// In a match a single win already decides it for a side whose score plus the cube reaches the length:
// its gammons do not count, whichever side of the game it is.
TEST_F(BearoffTest, AGammonThatCannotCountLeavesTheDatabaseInUse) {
    const TBoard board = boardOf({{6, 15}, {24, -1}});
    MatchMode = true;
    MatchLength = 5;
    for (const std::uint8_t mover : {1, 2}) {
        SCOPED_TRACE(mover);
        const ScopedValue side(engine::moverSide, mover);
        MatchScores = {0, 0, 0};
        MatchScores[engine::otherSide(mover)] = 4;
        EXPECT_TRUE(UseBearoffDb(board));
        MatchScores = {0, 0, 0};
        MatchScores[mover] = 4;
        EXPECT_FALSE(UseBearoffDb(board));
    }
}

TEST_F(BearoffTest, SelectLeavesTheFewestExpectedRolls) {
    std::map<TBoard, double> known;
    // Three checkers spread over the board, rolls with several plays of different worth.
    const TBoard board = homeBoard(1, 1, 1, 0, 0, 0);
    for (const auto& [d1, d2] : {std::pair{2, 1}, std::pair{4, 1}, std::pair{3, 2}, std::pair{1, 1}}) {
        SCOPED_TRACE(std::to_string(d1) + "-" + std::to_string(d2));
        TMoveList list;
        GenerateMoves(board, static_cast<std::uint8_t>(d1), static_cast<std::uint8_t>(d2), list, false);
        const TMoveNode* best = nullptr;
        BearoffSelect(list, best);
        ASSERT_NE(best, nullptr);
        double fewest = 1e9;
        for (const TBoard& next : enginetest::oracleList(board, d1, d2).positions)
            fewest = std::min(fewest, enginetest::oracleRollsToBearOff(next, known));
        EXPECT_NEAR(enginetest::oracleRollsToBearOff(best->After, known), fewest, 1e-12);
    }
    TMoveList some;
    GenerateMoves(board, 2, 1, some, false);
    const TMoveNode* none = some.First();
    BearoffSelect(TMoveList(), none);
    EXPECT_EQ(none, nullptr);
}

TEST_F(BearoffTest, CubeEstimates) {
    struct Case {
        const char* what;
        TBoard board;
        std::array<std::uint8_t, 3> off;
        double doubling, taking;
    };
    const Case cases[] = {
        // A = 1250 - 1000, B = 1250: a = 1.25, b = 1.25, p = 3 - 2.5 - 1.25 + 1.5625 = 0.8125, x = 0.625.
        {"one checker each on the 6-point",
         boardOf({{6, 1}, {19, -1}}),
         {0, 14, 14},
         0.625 / 0.85,
         0.625 * 0.7},
        // A = 6980 - 1000, B = 12266: x = 2 (12266 - 5980) / 12270 = 1.0246; past 1 when doubling: 1.1.
        {"fifteen on the 1-point against fifteen on the 6-point",
         boardOf({{1, 15}, {19, -15}}),
         {0, 0, 0},
         1.1,
         2 * 6286.0 / 12270 * 0.7},
        // A = 250, B for fourteen on the 1-point, above 6000: x = 2 (B - 250) / (B + 4), near 2, also
        // times 0.7; the opponent has saved the gammon.
        {"against a side with a checker off", boardOf({{6, 1}, {24, -14}}), {0, 14, 1}, 1.0, 1.0},
        // A = -1000 + 8 x 122.549 = -19.608, B = 1250: a = 0.980392, b = 1.25,
        // p = 3 - 1.960784 - 1.25 + 1.225490 = 1.014706, x = 1.029412; past 1 when doubling.
        {"a checker outside", boardOf({{8, 1}, {19, -1}}), {0, 14, 14}, 1.0, 1.0294117647058822 * 0.7},
        // Eleven off against none: a gammon in sight.
        {"eleven off against none", boardOf({{6, 4}, {19, -15}}), {0, 11, 0}, 1.1, 1.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OffCount = c.off;
        EXPECT_NEAR(BearoffCubeValue(c.board, 1), c.doubling, 1e-9);
        EXPECT_NEAR(BearoffCubeValue(c.board, 2), c.taking, 1e-9);
    }
}

TEST_F(BearoffTest, NearlyOffBelowTwoRolls) {
    EXPECT_TRUE(BearoffNearlyOff(boardOf({{6, 1}, {19, -1}})));   // 1250
    EXPECT_FALSE(BearoffNearlyOff(boardOf({{6, 2}, {19, -1}})));  // 2110
    EXPECT_TRUE(BearoffNearlyOff(boardOf({{9, 1}, {19, -1}})));   // 9 pips: 1102.9
    EXPECT_FALSE(BearoffNearlyOff(boardOf({{17, 1}, {19, -1}}))); // 17 pips: 2083.3
    EXPECT_FALSE(BearoffNearlyOff(boardOf({{1, 1}, {19, -15}}))); // the opponent may lose a gammon
}
