// The match log's line, its appending, the rating text, decimal numbers with either separator, the
// score sentence, and a game taken into the match (scores, kinds, the Crawford state).

#include "board/gameresult.h"
#include "board/matchlog.h"

#include "board/fakegamehost.h"
#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "net/dispatcher.h"
#include "net/requests.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace {

// Fixture that gives each test its own directory as LocalDir, so the log the code writes lands in
// a tree that TearDown deletes. The tests join m_dir and "DATA" without a separator, so the path
// from makeTempDir has to end with one, or the log would fall beside that tree.
class MatchLogTest : public GameHostTest {
protected:
    void SetUp() override {
        GameHostTest::SetUp();
        m_dir = testsupport::makeTempDir("matchlog");
        LocalDir = m_dir;
        // tm_mon counts from 0 and tm_year from 1900, so 2 and 126 are printed as 03 and 26, and
        // the whole stamp reads "05-03-26 09h07".
        m_time.tm_mday = 5;
        m_time.tm_mon = 2;    // March
        m_time.tm_year = 126; // 2026
        m_time.tm_hour = 9;
        m_time.tm_min = 7;
    }
    void TearDown() override {
        // The lookup is a global hook. Left installed, one test's lambda would go on answering for
        // the tests after it.
        board::setRatingLookup(nullptr);
        testsupport::removeTree(m_dir);
        GameHostTest::TearDown();
    }

    // Takes the names from the global PlayerNames at the moment of the call, so a test has to set
    // PlayerNames first. Slot 0 is filler: sides are indexed 1 and 2 directly.
    static board::MatchInfo match(int score1, int score2, int length) {
        board::MatchInfo m;
        m.names = {"", PlayerNames[1], PlayerNames[2]};
        m.scores = {0, score1, score2};
        m.length = length;
        return m;
    }

    std::string m_dir;
    std::tm m_time{};
};

} // namespace

TEST_F(MatchLogTest, TheLineNamesTheLocalPlayerFirstWithBothRatingParts) {
    // Knows only bob and returns false for everybody else. The rows with the absent Zoe show what
    // follows: her part of the line repeats the local player's 1500.00/12.
    board::setRatingLookup([](const std::string& name, double& rating, int& experience) {
        if (name != "bob") return false;
        rating = 1612.5;
        experience = 40;
        return true;
    });
    LastRatingReply = "1500.00/12";
    // Upper case on purpose: the local player is found whatever the case, while the line prints
    // the name as PlayerNames spells it.
    LoginName = "ANNA";
    struct Case {
        const char* name1;
        const char* name2;
        int score1, score2, length;
        const char* line;
    };
    // Traced for the second row: Anna is the login but played side 2, so names and scores change
    // places and 2-5 becomes "Anna bob 5 2 5". A negative length is replaced by the higher score,
    // so 4-2 at -7 logs a length of 4. A level 3-3 has no winner and gives an empty line.
    const Case cases[] = {
        {"Anna", "bob", 7, 3, 7, "05-03-26 09h07 Anna bob 7 3 7 1500.00/12 1612.50/40"},
        // The local player first, whichever side he played.
        {"bob", "Anna", 2, 5, 5, "05-03-26 09h07 Anna bob 5 2 5 1500.00/12 1612.50/40"},
        {"Anna", "bob", 9999, 4, 9999, "05-03-26 09h07 Anna bob 9999 4 9999 1500.00/12 1612.50/40"},
        // Abandoned against an absent opponent: the higher score as the length, the absent name.
        {"Anna", "Quorvalindo", 4, 2, -7, "05-03-26 09h07 Anna Zoe 4 2 4 1500.00/12 1500.00/12"},
        {"Anna", "Quorvalindo", 7, 2, -7, "05-03-26 09h07 Anna Zoe 7 2 7 1500.00/12 1500.00/12"},
        {"Anna", "Quorvalindo", 3, 3, -7, ""},
    };
    AbsentOpponent = "Zoe";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        PlayerNames = {"", c.name1, c.name2};
        EXPECT_EQ(board::matchLogLine(match(c.score1, c.score2, c.length), m_time), c.line);
        EXPECT_EQ(PlayerNames[2], c.name2); // the names are only borrowed
    }
    // The same 7-3 match gives a full line for a player, so the empty result here comes from
    // Watching alone.
    Watching = true;
    PlayerNames = {"", "Anna", "bob"};
    EXPECT_EQ(board::matchLogLine(match(7, 3, 7), m_time), "");
}

TEST_F(MatchLogTest, DecidedMatchesAreAppendedAndReadBack) {
    LastRatingReply = "1500/3";
    LoginName = "Anna";
    PlayerNames = {"", "Anna", "Bob"};
    const std::string earlier = "an earlier line\r\n";
    std::filesystem::create_directories(m_dir + "DATA");
    ASSERT_TRUE(core::writeFileAtomic(m_dir + "DATA/Match.log", earlier));
    ASSERT_TRUE(AppendMatchLog(match(3, 1, 3)));
    ASSERT_TRUE(AppendMatchLog(match(0, 5, 5)));
    const std::string log = core::readFile(m_dir + "DATA/Match.log").value_or("");
    // rfind with position 0 can match only at the very start, so this checks that the older
    // contents are still there, unchanged and in front.
    ASSERT_EQ(log.rfind(earlier, 0), 0u);
    const std::string rest = log.substr(earlier.size());
    const std::size_t end = rest.find("\r\n");
    ASSERT_NE(end, std::string::npos);
    // AppendMatchLog is given no time, so the stamp can't be predicted. It has 14 characters
    // ("05-03-26 09h07"), and the comparison starts after them.
    EXPECT_EQ(rest.substr(14, end - 14), " Anna Bob 3 1 3 1500/3 1500/3");
    // Skips the first line's two-byte line end and the second stamp, then compares up to the end
    // of the file, so anything written after the second line would fail too.
    EXPECT_EQ(rest.substr(end + 2 + 14), " Anna Bob 0 5 5 1500/3 1500/3\r\n");

    // Created when missing; a log that cannot be opened is not replaced.
    std::filesystem::remove(m_dir + "DATA/Match.log");
    EXPECT_TRUE(AppendMatchLog(match(3, 0, 3)));
    EXPECT_TRUE(core::fileExists(m_dir + "DATA/Match.log"));
    std::filesystem::remove(m_dir + "DATA/Match.log");
    // A directory under the log's name makes opening the file fail. The append has to return false
    // and leave it in place.
    std::filesystem::create_directory(m_dir + "DATA/Match.log");
    EXPECT_FALSE(AppendMatchLog(match(3, 0, 3)));
    EXPECT_TRUE(std::filesystem::is_directory(m_dir + "DATA/Match.log"));
}

TEST_F(MatchLogTest, RatingsAndDecimalTexts) {
    Settings.Display.EloDec = true;
    EXPECT_EQ(FormatRating(1612.5), "1612.50");
    Settings.Display.EloDec = false;
    // Without decimals a half goes to the even neighbour: 1612.5 gives 1612 and 1613.5 gives 1614.
    // Rounding halves up would turn the first into 1613.
    EXPECT_EQ(FormatRating(1612.5), "1612");
    EXPECT_EQ(FormatRating(1613.5), "1614");
    EXPECT_DOUBLE_EQ(TextToReal("1500,5"), 1500.5);
    EXPECT_DOUBLE_EQ(TextToReal("1500.5"), 1500.5);
    // The whole text has to be a number: a valid start such as "15" is not enough, and an empty
    // text throws instead of counting as 0.
    EXPECT_THROW(TextToReal("15x"), std::invalid_argument);
    EXPECT_THROW(TextToReal(""), std::invalid_argument);
}

TEST_F(MatchLogTest, TheScoreSentenceSaysWhoLeadsWithTheHigherScoreFirst) {
    // The letter shows which text was picked: A when the first score leads, B when the second
    // does, E when they are level. Capitals carry the match length as their first number. The
    // small letters are for length 9999, which is not printed.
    TextTable[249] = "A%d:%d-%d";
    TextTable[250] = "B%d:%d-%d";
    TextTable[251] = "E%d:%d-%d";
    TextTable[300] = "a%d-%d";
    TextTable[301] = "b%d-%d";
    TextTable[302] = "e%d-%d";
    struct Case {
        const char* score;
        bool swap;
        const char* sentence;
    };
    // The swap flag changes who is said to lead, not the order of the numbers, which is higher
    // first either way. The level score is split into two literals because a hex escape swallows
    // each hex digit after it, and the 4 would become part of \xE0.
    const Case cases[] = {
        {"3 \xE0 5 [7]", false, "B7:5-3"},
        {"3 \xE0 5 [7]", true, "A7:5-3"},
        {"4\xE0"
         "4[5]",
         false, "E5:4-4"},
        {"6 \xE0 2 [9999]", false, "a6-2"},
        {"6 \xE0 2 [9999]", true, "b6-2"},
        {"0 \xE0 0 [9999]", false, "e0-0"},
    };
    for (const Case& c : cases) {
        std::string text;
        MatchScoreText(c.score, c.swap, text);
        EXPECT_EQ(text, c.sentence) << c.score;
    }
    std::string text;
    EXPECT_THROW(MatchScoreText("x \xE0 5 [7]", false, text), std::invalid_argument);
    EXPECT_THROW(MatchScoreText("3 5 [7]", false, text), std::invalid_argument);
}

TEST_F(MatchLogTest, AGameTakenIntoTheMatchMovesScoresKindsAndTheCrawfordState) {
    struct Case {
        const char* what;
        int length, score1, score2;
        std::uint8_t crawfordBefore;
        const char* winner;
        int kind, cube;
        int after1, after2;
        std::uint8_t crawfordAfter;
    };
    // The winner gains kind times cube: a backgammon at cube 4 adds 12, taking 3 to 15. Kinds 1000
    // and 500 are no multipliers but set the winner's score to the match length, 7 and 3 here.
    // "ANNA" against "Anna" shows that the winner's name is matched without regard to case.
    const Case cases[] = {
        {"single game", 5, 0, 0, 0, "ANNA", 1, 2, 2, 0, 0},
        {"gammon for side 2", 5, 0, 0, 0, "Bob", 2, 1, 0, 2, 0},
        {"backgammon", 9999, 10, 3, 0, "Bob", 3, 4, 10, 15, 0},
        {"to one point short: the Crawford game next", 5, 2, 0, 0, "Anna", 1, 2, 4, 0, 1},
        {"the Crawford game played", 5, 4, 1, 1, "Bob", 1, 1, 4, 2, 2},
        {"after the Crawford game nothing new", 5, 4, 2, 2, "Bob", 1, 1, 4, 3, 2},
        {"resigned match", 7, 1, 3, 0, "Anna", 1000, 2, 7, 3, 0},
        {"a kind out of range counts as the match", 3, 0, 0, 0, "Bob", 500, 1, 0, 3, 0},
        {"one-point match", 1, 0, 0, 0, "Bob", 1, 1, 0, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        board::MatchInfo m;
        m.names = {"", "Anna", "Bob"};
        m.scores = {0, c.score1, c.score2};
        m.length = c.length;
        m.crawfordState = 0;
        board::takeGameIntoMatch(m, c.winner, c.kind, c.cube);
        EXPECT_EQ(m.scores[1], c.after1);
        EXPECT_EQ(m.scores[2], c.after2);
        EXPECT_EQ(m.crawfordState, c.crawfordAfter);
        // Each row raises exactly one score, so the side whose score rose is the winner. If side 1
        // did not move, it was side 2.
        const int w = c.after1 > c.score1 ? 1 : 2;
        EXPECT_EQ(m.games[static_cast<std::size_t>(w)], 1);
        // A whole match given up (1000) or an out-of-range kind (500) still counts as one game
        // won, but neither as a gammon nor as a backgammon.
        EXPECT_EQ(m.gammons[static_cast<std::size_t>(w)], c.kind == 2 ? 1 : 0);
        EXPECT_EQ(m.backgammons[static_cast<std::size_t>(w)], c.kind == 3 ? 1 : 0);
    }
}
