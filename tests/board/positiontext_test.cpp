/*
 * Checks the text form of a position in both directions: globals are set and written out by
 * net::savePositionText, and texts are read back into the same globals by DecodePosition. A
 * written text is compared with a literal, random positions make the round trip, a text from the
 * other role is read as its mirror image, and malformed texts must throw without touching the game
 * state. Boards are compared through side1Board, which turns the checker table back into signed
 * counts in side 1's numbering.
 */
#include "board/positiontext.h"

#include "board/fakegamehost.h"
#include "board/gameflow.h"
#include "engine/board.h"
#include "foundation/core/globals.h"
#include "foundation/core/random.h"
#include "net/requests.h"
#include "support/globalsfixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class PositionTextTest : public GameHostTest {
protected:
    void SetUp() override {
        GameHostTest::SetUp();
        // With RoleZero false this client writes "1" as the first character, and a text starting
        // with "1" is read without being turned round.
        RoleZero = false;
    }
    static TBoard side1Board() {
        TBoard board{};
        CheckersToBoard(Checkers, 1, board);
        return board;
    }
    // A random position: up to 15 checkers a side spread over the points and the bars.
    static TBoard randomBoard(RandomGenerator& random) {
        TBoard board{};
        for (int side = 1; side <= 2; ++side) {
            const int checkers = random.below(16);
            for (int n = 0; n < checkers; ++n) {
                // Draws again until the place suits the side. This ends because 15 checkers of
                // side 1 block at most 15 places, and side 2's bar at index 0 is never among them.
                for (;;) {
                    const int index = random.below(26);
                    if ((side == 1 && index == 0) || (side == 2 && index == 25)) continue;
                    std::int8_t& count = board[static_cast<std::size_t>(index)];
                    if ((side == 1 && count < 0) || (side == 2 && count > 0)) continue;
                    // Side 1 counts upwards and side 2 downwards, so the sign tells whose checkers
                    // stand there.
                    count = static_cast<std::int8_t>(count + (side == 1 ? 1 : -1));
                    break;
                }
            }
        }
        return board;
    }
};

} // namespace

TEST_F(PositionTextTest, TheStartPositionEncodesAsItsKnownCharacters) {
    Checkers = StartCheckerTable();
    SideToPlay = 1;
    CubeValue = 1;
    CubeOwner = 0;
    DiceSeed = 4711;
    // After the writer's "1" come 26 counts for indexes 0 to 25, each the character code less that
    // of 'P': N is -2, U is 5, K is -5. Then '!' is side 1, the next '!' is owner 0, and cube and
    // seed follow in decimal.
    EXPECT_EQ(net::savePositionText(false), "1PNPPPPUPSPPPKUPPPMPKPPPPRP!!:1:4711");
}

TEST_F(PositionTextTest, RandomPositionsComeBackAsTheyWereWritten) {
    RandomGenerator random(2024);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const TBoard written = randomBoard(random);
        Checkers = engine::checkerTableOf(written, 1);
        SideToPlay = 1;
        CubeValue = static_cast<std::uint16_t>(1 << random.below(8));
        CubeOwner = static_cast<std::uint8_t>(random.below(3));
        // The product can pass the largest int, so negative seeds are tried too: 1000000000 gives
        // 3000000000, which becomes -1294967296.
        DiceSeed = static_cast<int>(static_cast<std::uint32_t>(random.below(1 << 30)) * 3u);
        const std::string text = net::savePositionText(false);
        const std::uint16_t cube = CubeValue;
        const std::uint8_t owner = CubeOwner;
        const int seed = DiceSeed;

        // Decoding writes to the globals the text was made from, so they are overwritten first;
        // otherwise leftover values would satisfy the checks below.
        CubeValue = 1;
        CubeOwner = 0;
        DiceSeed = 0;
        Checkers = StartCheckerTable();
        DecodePosition(text);
        if (15 - engine::moverCheckers(written) == 15 || 15 - engine::opponentCheckers(written) == 15) {
            EXPECT_EQ(GameState, StateGameReady); // a finished game starts a new one
            continue;
        }
        EXPECT_EQ(side1Board(), written);
        EXPECT_EQ(CubeValue, cube);
        EXPECT_EQ(CubeOwner, owner);
        EXPECT_EQ(DiceSeed, seed);
        EXPECT_EQ(SideToPlay, 2); // the writer played last
        EXPECT_EQ(OffCount[1], 15 - engine::moverCheckers(written));
        // Side 2's checkers are negative in the board, while the bar count is positive.
        EXPECT_EQ(BarCount[2], -written[0]);
    }
}

TEST_F(PositionTextTest, TheOpponentsTextIsTurnedRound) {
    // Written by the client of role "0" with its cube: seen here it is the other side's position.
    DecodePosition("0PNPPPPTPSPPPKUPPPMPKPPPPRQ!\":2:-17");
    TBoard expected{};
    // The writer's checker hit from its 6 point is on side 2's bar here, its cube owned by side 2.
    const TBoard start = [] {
        TBoard board{};
        const CheckerTable table = StartCheckerTable();
        CheckersToBoard(table, 1, board);
        return board;
    }();
    expected = start;
    // Turning round moves index i to 25 - i and flips the sign: Q (+1) at 25 becomes -1 at 0, and
    // T (+4) at 6 becomes -4 at 19. The rest of the start position is its own mirror image.
    expected[0] = -1;
    expected[19] = -4;
    EXPECT_EQ(side1Board(), expected);
    EXPECT_EQ(CubeOwner, 2);
    EXPECT_EQ(CubeValue, 2);
    EXPECT_EQ(DiceSeed, -17);
    // The text's '!' names the writer's side 1, which is side 2 here; as that side has played, the
    // turn passes to side 1.
    EXPECT_EQ(SideToPlay, 1);
}

TEST_F(PositionTextTest, HostileTextsAreRefusedBeforeAnythingChanges) {
    const std::string start = "1PNPPPPUPSPPPKUPPPMPKPPPPRP";
    // Most entries spoil one field of a valid text. 'Z' puts 10 checkers on side 1's bar beside
    // the 15 already placed, and 4294967296 is 2 to the 32nd, which would wrap to 0 in 32 bits.
    const char* cases[] = {
        "",
        "1PNPP",
        "2PNPPPPUPSPPPKUPPPMPKPPPPRP!!:1:5",   // writer index
        "1PNPPPPUPSPPPKUPPPMPKPPPPR`!!:1:5",   // a count of 16
        "1@NPPPPUPSPPPKUPPPMPKPPPPRP!!:1:5",   // a count of -16
        "1_NPPPPUPSPPPKUPPPMPKPPPPR_!!:1:5",   // side 1 on side 2's bar
        "1PNPPPPUPSPPPKUPPPMPKPPPPRZ!!:1:5",   // 25 checkers of side 1
        "1PNPPPPUPSPPPKUPPPMPKPPPPRP#!:1:5",   // side 3
        "1PNPPPPUPSPPPKUPPPMPKPPPPRP!$:1:5",   // owner 3
        "1PNPPPPUPSPPPKUPPPMPKPPPPRP!!:3:5",   // not a power of two
        "1PNPPPPUPSPPPKUPPPMPKPPPPRP!!:256:5", // past 128
        "1PNPPPPUPSPPPKUPPPMPKPPPPRP!!:0:5",
        "1PNPPPPUPSPPPKUPPPMPKPPPPRP!!:-2:5",
        "1PNPPPPUPSPPPKUPPPMPKPPPPRP!!::5",
        "1PNPPPPUPSPPPKUPPPMPKPPPPRP!!:1:abc",
        "1PNPPPPUPSPPPKUPPPMPKPPPPRP!!:1:4294967296",
        "1PNPPPPUPSPPPKUPPPMPKPPPPRP!!:1:12x",
        "1PNPPPPUPSPPPKUPPPMPKPPPPRP!!:1",   // no seed
        "1PNPPPPUPSPPPKUPPPMPKPPPPRP!!;1:5", // no cube field
        "1PNPPPPUPSPPPKUPPPMPKPPPPRP!!:1:",
        "D",
    };
    // This board, the cube value 4 and the seed 99 appear in none of the texts, so a partly
    // applied text would show.
    TBoard before{};
    before[6] = 3;
    before[3] = -2;
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        Checkers = engine::checkerTableOf(before, 1);
        SideToPlay = 2;
        CubeValue = 4;
        CubeOwner = 1;
        DiceSeed = 99;
        GameState = StateMoving;
        EXPECT_THROW(DecodePosition(text), PositionTextError);
        // In the entries with a bad seed all earlier fields are valid, so this fails if the board
        // is stored before the whole text has been checked.
        EXPECT_EQ(side1Board(), before);
        EXPECT_EQ(SideToPlay, 2);
        EXPECT_EQ(CubeValue, 4);
        EXPECT_EQ(CubeOwner, 1);
        EXPECT_EQ(DiceSeed, 99);
        EXPECT_EQ(GameState, StateMoving);
    }
    // The interrupted form keeps the seed of before the roll.
    EXPECT_NO_THROW(DecodePosition(start + "\"!:1:-2147483648D"));
    // The lowest 32-bit value is still accepted as a seed.
    EXPECT_EQ(DiceSeed, -2147483648);
    EXPECT_EQ(SideToPlay, 1);
}
