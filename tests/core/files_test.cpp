/*
 * Exercises the file helpers on real files: atomic writing, reading, lookup that ignores case,
 * copying, checking of names and creation of folders. The fixture gives each test a temporary
 * folder of its own and removes it afterwards, so no test depends on files left by another.
 */
#include "foundation/core/files.h"

#include "support/globalsfixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override { m_dir = testsupport::makeTempDir("brevalune-files"); }
    void TearDown() override { testsupport::removeTree(m_dir); }
    void write(const std::string& name, const std::string& contents) {
        // An ofstream does not create folders, so the parents have to exist before the file is
        // opened.
        std::filesystem::create_directories(std::filesystem::path(m_dir + name).parent_path());
        std::ofstream(m_dir + name, std::ios::binary) << contents;
    }
    // Must end with a separator, because the tests append file names to it directly.
    std::string m_dir;
};

} // namespace

TEST_F(FilesTest, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
    write("a.ini", "old");
    ASSERT_TRUE(core::writeFileAtomic(m_dir + "a.ini", "new contents"));
    EXPECT_EQ(core::readFile(m_dir + "a.ini").value(), "new contents");
    // Counting the folder's entries reveals a leftover temporary file whatever its name is.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_dir))
        ++entries;
    EXPECT_EQ(entries, 1);
    EXPECT_FALSE(core::writeFileAtomic(m_dir + "missing/a.ini", "x"));
}

TEST_F(FilesTest, AFolderOrAMissingFileReadsAsNothing) {
    std::filesystem::create_directory(m_dir + "folder");
    EXPECT_FALSE(core::readFile(m_dir + "folder").has_value());
    EXPECT_FALSE(core::readFile(m_dir + "none").has_value());
}

TEST_F(FilesTest, DataNamesAreFoundIgnoringCaseComponentByComponent) {
    write("DATA/StringUS.DAT", "en");
    EXPECT_EQ(core::resolveCase(m_dir + "data/stringus.dat"), m_dir + "DATA/StringUS.DAT");
    EXPECT_EQ(core::resolveCase(m_dir + "DATA\\STRINGUS.DAT"), m_dir + "DATA/StringUS.DAT");
    // When the file does not exist the path comes back as it was asked for, with even the folder
    // left as Data although DATA exists.
    EXPECT_EQ(core::resolveCase(m_dir + "Data/New.DAT"), m_dir + "Data/New.DAT");
    EXPECT_TRUE(core::fileExists(m_dir + "data/STRINGUS.dat"));
    EXPECT_TRUE(core::directoryExists(m_dir + "data"));
    EXPECT_FALSE(core::fileExists(m_dir + "data"));
}

TEST_F(FilesTest, CopyDataFileCopiesAndNeverTruncatesAFileCopiedOntoItself) {
    write("DATA/Players.dat", std::string(5000, 'p'));
    ASSERT_TRUE(CopyDataFile(m_dir + "DATA/Players.dat", m_dir + "copy.dat"));
    EXPECT_EQ(core::readFile(m_dir + "copy.dat")->size(), 5000u);
    // Both names lead to the same file once case is ignored. Opening the target for writing first
    // would empty the source, so the copy has to report success and leave all 5000 bytes.
    EXPECT_TRUE(CopyDataFile(m_dir + "DATA/Players.dat", m_dir + "data/PLAYERS.DAT"));
    EXPECT_EQ(core::readFile(m_dir + "DATA/Players.dat")->size(), 5000u);
    EXPECT_FALSE(CopyDataFile(m_dir + "none.dat", m_dir + "x.dat"));
    EXPECT_FALSE(CopyDataFile(m_dir + "copy.dat", m_dir + "no/such/dir/x.dat"));
}

TEST_F(FilesTest, OutsideNamesBecomePathsOnlyWhenTheyAreSafe) {
    EXPECT_EQ(core::safeDataPath(m_dir, "ALICE.MES").value(), m_dir + "ALICE.MES");
    // Refused are the empty name, the dot names, both kinds of slash and control characters, with
    // 0x7F among them.
    for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "a\nb", "a\x7f"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(core::safeDataPath(m_dir, bad).has_value());
    }
}

TEST_F(FilesTest, EnsureDirectoryCreatesParentsAndFailsBelowAFile) {
    EXPECT_TRUE(core::ensureDirectory(m_dir + "a/b/c/"));
    EXPECT_TRUE(core::directoryExists(m_dir + "a/b/c"));
    write("plain", "x");
    // A plain file stands where a parent folder would be needed, so nothing can be created below
    // it.
    EXPECT_FALSE(core::ensureDirectory(m_dir + "plain/sub"));
}
