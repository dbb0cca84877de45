// The score, match and player-name files: the pair's record found in either side order or created,
// the human names listed once, the record layouts read back, and a file that cannot be opened left
// as it is.

#include "board/recordfiles.h"

#include "board/fakegamehost.h"
#include "foundation/core/files.h"
#include "foundation/core/globals.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class RecordFilesTest : public GameHostTest {
protected:
    void SetUp() override {
        GameHostTest::SetUp();
        m_dir = testsupport::makeTempDir("recordfiles");
        LocalDir = m_dir;
        std::filesystem::create_directories(m_dir + "DATA");
    }
    void TearDown() override {
        testsupport::removeTree(m_dir);
        GameHostTest::TearDown();
    }

    std::string file(const char* name) const { return core::readFile(m_dir + "DATA/" + name).value_or(""); }

    std::vector<board::ScoreRecord> scoreRecords() const {
        const std::string data = file("SCORES.DAT");
        EXPECT_EQ(data.size() % board::ScoreRecordSize, 0u);
        std::vector<board::ScoreRecord> records;
        for (std::size_t at = 0; at + board::ScoreRecordSize <= data.size(); at += board::ScoreRecordSize) {
            const auto record =
                board::decodeScoreRecord(std::string_view(data).substr(at, board::ScoreRecordSize));
            EXPECT_TRUE(record.has_value());
            if (record) records.push_back(*record);
        }
        return records;
    }

    std::vector<std::string> humans() const {
        const std::string data = file("Humans.dat");
        EXPECT_EQ(data.size() % board::HumanRecordSize, 0u);
        std::vector<std::string> names;
        for (std::size_t at = 0; at + board::HumanRecordSize <= data.size(); at += board::HumanRecordSize)
            names.push_back(data.substr(at + 1, static_cast<unsigned char>(data[at])));
        return names;
    }

    void registerPair(const std::string& name1, bool computer1, const std::string& name2, bool computer2) {
        PlayerNames = {"", name1, name2};
        RegisterPlayers(computer1, computer2, 0);
    }

    std::string m_dir;
};

} // namespace

TEST_F(RecordFilesTest, APairFindsItsRecordInEitherSideOrderAndHumansAreListedOnce) {
    registerPair("  Anna ", false, "Quorvalindo", true);
    EXPECT_EQ(PlayerNames[1], "Anna"); // trimmed
    EXPECT_EQ(ScoreRecNo, 0);
    EXPECT_EQ((SideOrder), (std::array<std::uint8_t, 2>{1, 2}));
    EXPECT_FALSE(BothComputers);

    // The same pair with the sides exchanged: the same record, side 1 is its player B.
    registerPair("Quorvalindo", true, "Anna", false);
    EXPECT_EQ(ScoreRecNo, 0);
    EXPECT_EQ((SideOrder), (std::array<std::uint8_t, 2>{2, 1}));

    // The same names with the computer on the other side are another pair; so are other names.
    registerPair("Anna", true, "Quorvalindo", false);
    EXPECT_EQ(ScoreRecNo, 1);
    registerPair("Bob", false, "Anna", false);
    EXPECT_EQ(ScoreRecNo, 2);
    registerPair("Quorvalindo", true, "Quorvalindo", true);
    EXPECT_TRUE(BothComputers);
    EXPECT_EQ(ScoreRecNo, 3);

    const std::vector<board::ScoreRecord> records = scoreRecords();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].names, (std::array<std::string, 2>{"Anna", "Quorvalindo"}));
    EXPECT_EQ(records[0].computer, (std::array<bool, 2>{false, true}));
    EXPECT_EQ(records[2].names, (std::array<std::string, 2>{"Bob", "Anna"}));
    EXPECT_EQ(records[2].games, (std::array<std::uint16_t, 2>{0, 0}));
    // Names are scrambled on disk; the format mark closes every record.
    const std::string data = file("SCORES.DAT");
    EXPECT_EQ(data.find("Anna"), std::string::npos);
    EXPECT_EQ(static_cast<unsigned char>(data[115]), 0x00);
    EXPECT_EQ(static_cast<unsigned char>(data[116]), 0x03);

    // Humans in the order first seen, once each; the computer side never ("Quorvalindo" was a human
    // once, in the third pair).
    EXPECT_EQ(humans(), (std::vector<std::string>{"Anna", "Quorvalindo", "Bob"}));
}

TEST_F(RecordFilesTest, ALongNameFindsItsOwnRecordAgain) {
    const std::string longName(20, 'x');
    registerPair(longName, false, "Bob", false);
    registerPair(longName, false, "Bob", false);
    EXPECT_EQ(scoreRecords().size(), 1u);
    EXPECT_EQ(humans().front(), longName);
}

TEST_F(RecordFilesTest, FilesAreCreatedOnlyWhenMissingAndKeptWhenTheyCannotBeOpened) {
    // Fresh: both files exist and are empty.
    EnsureDataFiles();
    EXPECT_TRUE(core::fileExists(m_dir + "DATA/SCORES.DAT"));
    EXPECT_EQ(file("MATCH.DAT"), "");

    // An existing file is opened, never emptied: a record written before survives.
    registerPair("Anna", false, "Bob", false);
    const std::string before = file("SCORES.DAT");
    EnsureDataFiles();
    EXPECT_EQ(file("SCORES.DAT"), before);

    // Names that exist but cannot be opened as files are left alone and nothing is registered.
    std::filesystem::remove(m_dir + "DATA/SCORES.DAT");
    std::filesystem::remove(m_dir + "DATA/Humans.dat");
    std::filesystem::create_directory(m_dir + "DATA/SCORES.DAT");
    std::filesystem::create_symlink(m_dir + "DATA/nowhere/x", m_dir + "DATA/Humans.dat");
    registerPair("Carl", false, "Dora", false);
    EXPECT_TRUE(std::filesystem::is_directory(m_dir + "DATA/SCORES.DAT"));
    EXPECT_TRUE(std::filesystem::is_symlink(m_dir + "DATA/Humans.dat"));
    EXPECT_FALSE(std::filesystem::exists(m_dir + "DATA/nowhere"));
    EXPECT_EQ(ScoreRecNo, 0);
    EXPECT_EQ(PlayerNames[1], "Carl"); // the match goes on without the files
}

TEST_F(RecordFilesTest, AMatchRecordReadsBackFieldByField) {
    board::MatchInfo match;
    match.names = {"", "Anna", "Quorvalindo"};
    match.computer = {false, false, true};
    match.scores = {0, 4, 6};
    match.games = {0, 3, 2};
    match.gammons = {0, 1, 0};
    match.backgammons = {0, 0, 1};
    match.length = -7;
    match.crawfordState = 1;
    const std::string bytes = board::encodeMatchRecord(match, 45000.5);
    ASSERT_EQ(bytes.size(), board::MatchRecordSize);
    EXPECT_EQ(bytes.find("Anna"), std::string::npos);
    EXPECT_EQ(bytes.substr(64, 2), std::string("\x00\x03", 2));
    EXPECT_EQ(bytes.substr(72, 4), std::string("\xF9\xFF\xFF\xFF", 4));
    const auto back = board::decodeMatchRecord(bytes);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->names, match.names);
    EXPECT_EQ(back->computer, match.computer);
    EXPECT_EQ(back->scores, match.scores);
    EXPECT_EQ(back->games, match.games);
    EXPECT_EQ(back->gammons, match.gammons);
    EXPECT_EQ(back->backgammons, match.backgammons);
    EXPECT_EQ(back->length, -7);
    EXPECT_EQ(back->crawfordState, 1);
    EXPECT_EQ(back->maxCube, 128);
    EXPECT_TRUE(back->noBeaver);
    EXPECT_FALSE(board::decodeMatchRecord(bytes.substr(1)).has_value());
}

TEST_F(RecordFilesTest, ANewRecordGoesAfterTheLastWholeRecordOfADamagedFile) {
    registerPair("Anna", false, "Bob", false);
    const std::string first = file("SCORES.DAT");
    ASSERT_TRUE(core::writeFileAtomic(m_dir + "DATA/SCORES.DAT", first + std::string(50, 'z')));
    registerPair("Carl", false, "Bob", false);
    EXPECT_EQ(ScoreRecNo, 1);
    const std::string after = file("SCORES.DAT");
    EXPECT_EQ(after.substr(0, board::ScoreRecordSize), first);
    ASSERT_EQ(scoreRecords().size(), 2u);
    EXPECT_EQ(scoreRecords()[1].names[0], "Carl");
}
