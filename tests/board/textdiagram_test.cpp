// The text diagram against hand-written files: the stacks and counts in their columns, the status and
// cube lines, the move list with its cube actions; the line frame's characters; a failed export.

#include "board/textdiagram.h"

#include "engine/gamerecord.h"
#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "foundation/core/texttable.h"
#include "foundation/messagedlg.h"
#include "platform/cp1252.h"
#include "positions.h"
#include "support/globalsfixture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <fstream>
#include <string>
#include <vector>

namespace {

using testsupport::Position;

// One turn of the record: the cube at its start (signed, as the record keeps it), the side, the roll
// and the steps played (start point in side 1's numbering and die).
struct Turn {
    std::int16_t cube;
    std::uint8_t player;
    std::uint8_t die1, die2;
    std::vector<std::pair<std::uint8_t, std::uint8_t>> steps;
};

class TextDiagramTest : public GlobalStateTest {
protected:
    void SetUp() override {
        GlobalStateTest::SetUp();
        Settings.Rules.Notation = false;
        const std::pair<int, const char*> texts[] = {
            {8, "White"},
            {9, "Black"},
            {20, "End of game"},
            {24, "Double"},
            {25, "Take"},
            {26, "Beaver"},
            {27, "Drop"},
            {28, "Resignation"},
            {32, "(no roll)"},
            {110, "-"},
            {243, "to play"},
            {244, "has rolled"},
            {245, "has won"},
            {246, "Cube: "},
            {247, " (owned by White)"},
            {248, " (owned by Black)"},
            {323, "The text file could not be written:"},
            {214, "O&k"},
            {100, "&Cancel"},
        };
        for (const auto& [number, text] : texts)
            TextTable[static_cast<std::size_t>(number)] = text;
        m_dir = testsupport::makeTempDir("textdiagram");
    }
    void TearDown() override {
        testsupport::removeTree(m_dir);
        GlobalStateTest::TearDown();
    }

    // The record of a game from the start position.
    static void record(const std::vector<Turn>& turns) {
        const CheckerTable start = testsupport::tableOf(testsupport::StartPosition);
        for (const Turn& turn : turns) {
            GameRecord.AddPosition(1, 0, turn.player, start);
            TRecordNode& node = *GameRecord.Current();
            node.Cube = turn.cube;
            node.Die1 = turn.die1;
            node.Die2 = turn.die2;
            for (std::size_t k = 0; k < turn.steps.size(); ++k) {
                node.From[k + 1] = turn.steps[k].first;
                node.StepDie[k + 1] = turn.steps[k].second;
            }
            node.StepCount = static_cast<std::uint8_t>(turn.steps.size());
        }
    }

    // An expected diagram, written with LF line ends.
    static std::string expected(const std::string& name) {
        const auto text = core::readFile(std::string(BREVALUNE_DIAGRAMS_DIR) + "/" + name);
        EXPECT_TRUE(text) << name;
        std::string crlf;
        for (const char c : text.value_or(""))
            crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return crlf;
    }

    std::string m_dir;
};

TEST_F(TextDiagramTest, DiagramsOfPositionsAndRecordsMatchTheirFiles) {
    const struct {
        const char* file;
        Position position;
        std::uint8_t side, state, die1, die2;
        std::uint16_t cube;
        std::uint8_t owner;
        std::vector<Turn> turns;
        const char *side2Char, *side1Char;
    } cases[] = {
        {"start.txt",
         testsupport::StartPosition,
         1,
         StateTurnStart,
         0,
         0,
         1,
         0,
         {{1, 1, 0, 0, {}}},
         "X",
         "O"},
        // Twelve on one point, six on another, both bars; the cube owned by side 2; a take and a
        // beaver in the record. The side characters come in the export's order: side 2's first.
        {"stacks.txt",
         {{6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 25, 25, 24},
          {19, 19, 19, 19, 19, 19, 12, 12, 12, 12, 12, 0, 17, 17, 17}},
         2,
         StateMoving,
         6,
         5,
         4,
         2,
         {{1, 1, 3, 1, {{8, 3}, {6, 1}}},
          {1, 2, 6, 5, {{1, 6}, {7, 5}}},
          {2, 1, 4, 2, {{8, 4}, {6, 2}}},
          {2, 2, 0, 0, {}},
          {-8, 1, 0, 0, {}}},
         "#",
         "@"},
        // A dropped double ends the list with the end-of-game line; emptied side characters stand
        // for "X" and "O".
        {"drop.txt",
         testsupport::StartPosition,
         2,
         StateGameWon,
         0,
         0,
         1,
         0,
         {{1, 1, 3, 1, {{8, 3}, {6, 1}}}, {1, 2, 0, 0, {}}, {0, 1, 0, 0, {}}},
         "",
         ""},
        // A resignation ends it too; a node of no side writes the end-of-game line and the list goes on.
        {"resigned.txt",
         testsupport::StartPosition,
         1,
         StateBetweenGames,
         0,
         0,
         1,
         0,
         {{1, 3, 0, 0, {}}, {1, 1, 3, 1, {{8, 3}, {6, 1}}}, {3, 2, 0, 0, {}}, {3, 1, 0, 0, {}}},
         "X",
         "O"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        GameRecord.Reset();
        Checkers = testsupport::tableOf(c.position);
        SideToPlay = c.side;
        GameState = c.state;
        Dice[1] = c.die1;
        Dice[2] = c.die2;
        CubeValue = c.cube;
        CubeOwner = c.owner;
        record(c.turns);
        const std::string diagram = BoardTextDiagram(false, c.side2Char, c.side1Char);
        EXPECT_EQ(diagram, expected(c.file));

        const std::string path = m_dir + c.file;
        ASSERT_TRUE(ExportBoardText(path, false, c.side2Char, c.side1Char));
        EXPECT_EQ(core::readFile(path), diagram);
    }
}

TEST_F(TextDiagramTest, TheLineFrameUsesTheBoxCharactersOfCodePage437) {
    Checkers = testsupport::tableOf(testsupport::StartPosition);
    const std::string diagram = BoardTextDiagram(true, "X", "O");
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = diagram.find("\r\n", start)) != std::string::npos;
         start = end + 2)
        lines.push_back(diagram.substr(start, end - start));
    ASSERT_GE(lines.size(), 17u);
    const auto frame = [](char left, char tee, char right, char fill) {
        std::string line = " " + std::string(1, left) + std::string(18, fill) + tee + std::string(3, fill) +
                           tee + std::string(18, fill) + right;
        return line;
    };
    EXPECT_EQ(lines[1], frame('\xDA', '\xC2', '\xBF', '\xC4'));
    EXPECT_EQ(lines[13], frame('\xC0', '\xC1', '\xD9', '\xC4'));
    for (int line = 2; line <= 12; ++line)
        for (const std::size_t column : {2u, 21u, 25u, 44u})
            EXPECT_EQ(lines[static_cast<std::size_t>(line)][column - 1], '\xB3') << line << ":" << column;
    EXPECT_EQ(lines[7].substr(21, 3), "Bar");
}

// A folder that cannot be written (its parent is a file) and a file whose replacement cannot be
// created beside it: the export says so in a message box, and an earlier file is left whole.
TEST_F(TextDiagramTest, AFailedExportIsReportedAndKeepsTheEarlierFile) {
    Checkers = testsupport::tableOf(testsupport::StartPosition);
    ASSERT_TRUE(core::writeFileAtomic(m_dir + "plain", "a file"));
    const std::string earlier = m_dir + std::string(250, 'e') + ".TXT"; // no room left for a sibling's suffix
    std::ofstream(earlier, std::ios::binary) << "earlier export";
    for (const std::string& path : {m_dir + "plain/board.TXT", earlier}) {
        SCOPED_TRACE(path.substr(m_dir.size()));
        std::string shown;
        QTimer::singleShot(0, [&shown] {
            auto* box = qobject_cast<TMessageDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            for (const QLabel* label : box->Labels)
                shown += platform::fromUi(label->text()) + "|";
            box->Button1->click();
        });
        EXPECT_FALSE(ExportBoardText(path, true, "X", "O"));
        // The box may shorten a long name; its start is enough.
        EXPECT_TRUE(shown.starts_with("The text file could not be written:|" + path.substr(0, 60))) << shown;
    }
    EXPECT_EQ(core::readFile(earlier), "earlier export");
    EXPECT_EQ(core::readFile(m_dir + "plain"), "a file");
}

TEST(TextExportFileName, TheOpponentsNameLosesWhatWouldMakeItAPath) {
    const std::pair<std::string, std::string> cases[] = {
        {"anna", "anna.TXT"},
        {"../../etc/passwd", "....etcpasswd.TXT"},
        {"a\\b:c*d?e\"f<g>h|i", "abcdefghi.TXT"},
        {std::string("tab\there\n"), "tabhere.TXT"},
        {"..", ".TXT"},
        {"", ".TXT"},
        {"Jos\xE9", "Jos\xE9.TXT"},
    };
    for (const auto& [opponent, file] : cases)
        EXPECT_EQ(TextExportFileName(opponent), file) << opponent;
}

} // namespace
