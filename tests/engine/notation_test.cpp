/*
 * Checks the text made for a turn's checker moves in the numeric and the half-board style. Some
 * tests call MoveNotation with a board and start points as the mover sees them; others fill a
 * TRecordNode, whose start points are in side 1's numbering, and read the line from MoveText. Both
 * depend on the global NotationStyle, so it has to be set before the text is made.
 */
#include "engine/notation.h"

#include "engine/gamerecord.h"
#include "foundation/core/texttable.h"
#include "positions.h"
#include "support/globalsfixture.h"

#include <gtest/gtest.h>

#include <vector>

using enginetest::boardOf;

namespace {

class NotationTest : public GlobalStateTest {
protected:
    // Puts known words into the shared TextTable, because the expected strings below spell them
    // out; a change here needs the same change there.
    void SetUp() override {
        GlobalStateTest::SetUp();
        TextTable[3] = "A";
        TextTable[4] = "B";
        TextTable[5] = "pass";
        TextTable[32] = "no dice";
    }
};

// Start points in the mover's own numbering: 25 is the bar, 0 a step not played. The first step
// uses die1 and the second die2.
struct Play {
    int from1, from2, from3, from4, die1, die2;
};

std::string notation(bool halfBoard, std::uint8_t side, const TBoard& board, Play p) {
    // The style is global and stays set after the call, so the tests that go through MoveText set
    // it themselves.
    NotationStyle = halfBoard;
    std::string text;
    MoveNotation(side, board, static_cast<std::uint8_t>(p.from1), static_cast<std::uint8_t>(p.from2),
                 static_cast<std::uint8_t>(p.from3), static_cast<std::uint8_t>(p.from4),
                 static_cast<std::uint8_t>(p.die1), static_cast<std::uint8_t>(p.die2), text);
    return text;
}

} // namespace

TEST_F(NotationTest, BothStyles) {
    struct Case {
        const char* what;
        std::uint8_t side;
        TBoard board;
        Play play;
        const char* numeric;
        const char* halfBoard;
    };
    const TBoard start = enginetest::startBoard();
    // Boards are seen by the mover, so the -1 on 20 is an opposing blot for side 1 and side 2
    // alike.
    const TBoard barAgainstBlot = boardOf({{25, 1}, {13, 5}, {20, -1}});
    const TBoard blotOn18 = boardOf({{24, 2}, {18, -1}});
    const TBoard blotOn7 = boardOf({{13, 5}, {7, -1}});
    // A step that starts where the last one landed is joined to it unless that landing hit: 24 - 6
    // = 18, 18 - 5 = 13 gives 24/13. Half-board names follow side 1's numbering: its 13 is B12 (25
    // - 13), its 7 is A7, and side 2's 24 is side 1's 1, so A1.
    const std::vector<Case> cases = {
        {"one checker by both dice is joined", 1, start, {24, 18, 0, 0, 6, 5}, "24/13 ", "B1-B12 "},
        {"the dice the other way round",
         1,
         boardOf({{24, 2}, {13, 5}}),
         {24, 19, 0, 0, 5, 6},
         "24/13 ",
         "B1-B12 "},
        {"two different checkers", 1, start, {13, 8, 0, 0, 6, 5}, "13/7 8/3 ", "B12-A7 A8-A3 "},
        {"identical steps are counted",
         1,
         start,
         {24, 24, 13, 13, 6, 6},
         "(24/18)x2 (13/7)x2 ",
         "(B1-B7)x2 (B12-A7)x2 "},
        {"four steps of one checker", 1, boardOf({{24, 1}}), {24, 18, 12, 6, 6, 6}, "24/0 ", "B1-0 "},
        {"entering with a hit", 1, barAgainstBlot, {25, 13, 0, 0, 5, 3}, "B/20* 13/10 ", "0xB5 B12-A10 "},
        {"bearing off", 1, boardOf({{3, 1}, {2, 1}}), {3, 2, 0, 0, 3, 2}, "3/0 2/0 ", "A3-0 A2-0 "},
        {"a step not played", 1, start, {24, 0, 0, 0, 6, 5}, "24/18 pass ", "B1-B7 pass "},
        {"a hit on the first step stops the join",
         1,
         blotOn18,
         {24, 18, 0, 0, 6, 5},
         "24/18* 18/13 ",
         "B1xB7 B7-B12 "},
        {"a hit on the second step is carried by the join",
         1,
         boardOf({{24, 2}, {13, -1}}),
         {24, 18, 0, 0, 6, 5},
         "24/13* ",
         "B1xB12 "},
        {"only the first checker onto a blot hits it",
         1,
         blotOn7,
         {13, 13, 13, 13, 6, 6},
         "13/7* (13/7)x3 ",
         "B12xA7 (B12-A7)x3 "},
        {"side 2 names points from side 1 in the half-board style",
         2,
         start,
         {24, 18, 0, 0, 6, 5},
         "24/13 ",
         "A1-A12 "},
        {"side 2 entering", 2, barAgainstBlot, {25, 0, 0, 0, 5, 3}, "B/20* pass ", "0xA5 pass "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(notation(false, c.side, c.board, c.play), c.numeric);
        EXPECT_EQ(notation(true, c.side, c.board, c.play), c.halfBoard);
    }
}

TEST_F(NotationTest, RecordLineOfATurn) {
    NotationStyle = false;
    TRecordNode node;
    node.Init(1, 0, 1, StartCheckerTable());
    std::string line;
    node.MoveText(line);
    EXPECT_EQ(line, "no dice");

    node.Die1 = 6;
    node.Die2 = 5;
    node.StepCount = 2;
    // Steps are stored from index 1 on.
    node.From = {0, 24, 18, 0, 0};
    node.StepDie = {0, 6, 5, 0, 0};
    // The string still holds the previous text, so MoveText has to replace it, not append.
    node.MoveText(line);
    EXPECT_EQ(line, "6:5 24/13 ");

    // Side 2's steps are stored in side 1's numbering: its 24 and 18 are side 1's 1 and 7.
    node.Init(1, 0, 2, StartCheckerTable());
    node.Die1 = 6;
    node.Die2 = 5;
    node.From = {0, 1, 7, 0, 0};
    node.StepDie = {0, 6, 5, 0, 0};
    node.MoveText(line);
    EXPECT_EQ(line, "6:5 24/13 ");
    NotationStyle = true;
    node.MoveText(line);
    EXPECT_EQ(line, "6:5 A1-A12 ");

    // A turn that played one die: the second step is the text of a step not played.
    NotationStyle = false;
    node.StepDie = {0, 6, 0, 0, 0};
    node.From = {0, 1, 0, 0, 0};
    node.MoveText(line);
    EXPECT_EQ(line, "6:5 24/18 pass ");

    // Rolled and nothing played.
    node.From = {};
    // One pass stands for the whole turn, not one for each die.
    node.StepDie = {};
    node.MoveText(line);
    EXPECT_EQ(line, "6:5 pass ");
}

TEST_F(NotationTest, ASide2CheckerOnItsBarStartsFromSide1sPointZero) {
    NotationStyle = false;
    CheckerTable table = StartCheckerTable();
    table[16] = {1, ZoneBar2, 0, 2, 0}; // one of side 2's back checkers on its bar
    TRecordNode node;
    node.Init(1, 0, 2, table);
    node.Die1 = 3;
    node.Die2 = 1;
    node.From = {0, 0, 1, 0, 0}; // from the bar (side 1's 0) with the 3, then from side 1's 1 with the 1
    // The die tells a start on the bar from a step not played: 0 with a 3 is B/22, while 0 with
    // die 0 above reads as pass.
    node.StepDie = {0, 3, 1, 0, 0};
    std::string line;
    node.MoveText(line);
    EXPECT_EQ(line, "3:1 B/22 24/23 ");
}
