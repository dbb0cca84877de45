// The mailbox file and the pieces of a long message: the 310-byte records read back as the lines
// they were written from, a save that never leaves a short file (even when the saving process is
// killed half-way), and the splitting of a text at 200 characters with its marks.

#include "lobby/mailbox.h"
#include "lobby/mailfile.h"
#include "support/globalsfixture.h"

#include "foundation/core/files.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

namespace {

using lobby::MailRecordSize;

constexpr char Pound = '\xA3';

std::vector<std::string> withoutNumbers(const std::vector<std::string>& lines) {
    std::vector<std::string> result;
    for (const std::string& line : lines)
        result.push_back(line.substr(line.find(':')));
    return result;
}

TEST(MailFile, RecordsReadBackAsTheLinesTheyWereWrittenFrom) {
    // Oldest first, as the lobby keeps them: a read one, a protected one whose text holds ":", a
    // new piece and its continuation, and an English date of 18 characters (10 + 8).
    const std::vector<std::string> lines = {
        "0:T:anna:5 janv. 26 9-05:bonjour",
        "1:A:$bob:Jan 15, 26 9-05 am:heure : 10:30",
        std::string("2:F:carl:5 janv. 26 9-06:first") + Pound,
        std::string("3:F:carl:5 janv. 26 9-06:") + Pound + "second",
    };
    const std::string file = lobby::mailFileOfLines(lines);
    ASSERT_EQ(file.size(), 4 * MailRecordSize);
    const std::vector<std::string> back = lobby::mailLinesOfFile(file);
    EXPECT_EQ(withoutNumbers(back), withoutNumbers(lines));
    // The newest piece comes first in the file and takes record number 0.
    EXPECT_EQ(back.back().substr(0, 2), "0:");

    // The fields at their offsets: the English date split after its tenth character.
    const std::string second = file.substr(2 * MailRecordSize, MailRecordSize);
    EXPECT_EQ(second.substr(0, 5), std::string("\x04$bob"));
    EXPECT_EQ(second.substr(21, 9), std::string("\x08") + " 9-05 am");
    EXPECT_EQ(second.substr(42, 11), std::string("\x0A") + "Jan 15, 26");
    EXPECT_EQ(static_cast<unsigned char>(second[53]), std::string("heure : 10:30").size());
    EXPECT_EQ(second[308], 1);                    // protected
    EXPECT_EQ(file[3 * MailRecordSize + 309], 1); // read
    EXPECT_EQ(file[0 * MailRecordSize + 309], 0); // new
}

TEST(MailFile, FieldsAreCutToTheirRecordSizesAndAShortTailIsIgnored) {
    const std::string sender(30, 's');
    const std::string text(300, 't');
    const std::string file =
        lobby::mailFileOfLines({"0:F:" + sender + ":5 janv. 26 9-05:" + text, "not a line"});
    ASSERT_EQ(file.size(), MailRecordSize);
    const std::vector<std::string> back = lobby::mailLinesOfFile(file + std::string(100, 'x'));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0], "0:F:" + sender.substr(0, 20) + ":5 janv. 26 9-05:" + text.substr(0, 254));
}

TEST(MailFile, LongTextsGoInPiecesOfTwoHundredWithTheirMarks) {
    struct Case {
        std::size_t length;
        std::vector<std::size_t> pieceLengths;
    };
    for (const Case& c :
         {Case{0, {}}, Case{1, {1}}, Case{200, {200}}, Case{201, {201, 2}}, Case{450, {201, 202, 51}}}) {
        SCOPED_TRACE(c.length);
        std::string text;
        for (std::size_t i = 0; i < c.length; ++i)
            text += static_cast<char>('a' + i % 26);
        const std::vector<std::string> pieces = MailPieces(text);
        ASSERT_EQ(pieces.size(), c.pieceLengths.size());
        std::string joined;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(pieces[i].size(), c.pieceLengths[i]);
            EXPECT_EQ(pieces[i].front() == Pound, i > 0);
            EXPECT_EQ(pieces[i].back() == Pound, i + 1 < pieces.size());
            // Every message fits the send limit with a recipient of 20 characters.
            EXPECT_LE(6 + 20 + 1 + pieces[i].size(), 254u);
            std::string piece = pieces[i];
            if (i > 0) piece.erase(0, 1);
            if (i + 1 < pieces.size()) piece.pop_back();
            joined += piece;
        }
        EXPECT_EQ(joined, text);
    }
}

std::vector<std::string> mailbox(int count, char letter) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(std::to_string(i) + ":T:anna:5 janv. 26 9-05:" + std::string(200, letter));
    return lines;
}

constexpr const char* SaverVariable = "BREVALUNE_MAIL_SAVE_LOOP";

// The test program started again by the kill test below: before any test runs, it saves two
// different mailboxes in turn until it is killed.
const bool RunsAsSaver = [] {
    const char* target = std::getenv(SaverVariable);
    if (!target) return false;
    std::printf("ready\n");
    std::fflush(stdout);
    for (int i = 0;; ++i)
        lobby::writeMailboxFile(target, i % 2 ? mailbox(900, 'b') : mailbox(300, 'a'));
}();

class MailFileSave : public ::testing::Test {
protected:
    void SetUp() override { dir = testsupport::makeTempDir("mailfile"); }
    void TearDown() override { testsupport::removeTree(dir); }
    std::string dir;
};

TEST_F(MailFileSave, AFolderThatCannotTakeTheFileGivesUpAndKeepsTheOldFile) {
    const std::string path = dir + "ANNA.MES";
    ASSERT_TRUE(lobby::writeMailboxFile(path, mailbox(2, 'a')));
    // A folder in place of the temporary file's folder: every attempt fails, and the retries end.
    EXPECT_FALSE(lobby::writeMailboxFile(dir + "missing/ANNA.MES", mailbox(2, 'b')));
    // A folder under the mailbox's own name cannot be replaced by a file.
    std::filesystem::create_directory(dir + "BOB.MES");
    EXPECT_FALSE(lobby::writeMailboxFile(dir + "BOB.MES", mailbox(1, 'b')));
    EXPECT_EQ(core::readFile(path), lobby::mailFileOfLines(mailbox(2, 'a')));
}

TEST_F(MailFileSave, AProcessKilledDuringItsSaveLeavesTheOldOrTheNewFileNeverAShortOne) {
    const std::string path = dir + "ANNA.MES";
    const std::string small = lobby::mailFileOfLines(mailbox(300, 'a'));
    const std::string large = lobby::mailFileOfLines(mailbox(900, 'b'));
    ASSERT_TRUE(lobby::writeMailboxFile(path, mailbox(300, 'a')));
    std::mt19937 random(20261219);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(SaverVariable), QString::fromStdString(path));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_list_tests")});
        ASSERT_TRUE(child.waitForStarted(10000));
        while (!child.readAllStandardOutput().contains("ready"))
            ASSERT_TRUE(child.waitForReadyRead(20000));
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + random() % 40));
        child.kill();
        ASSERT_TRUE(child.waitForFinished(10000));
        const std::optional<std::string> left = core::readFile(path);
        ASSERT_TRUE(left);
        EXPECT_TRUE(*left == small || *left == large) << left->size() << " bytes";
    }
}

} // namespace
