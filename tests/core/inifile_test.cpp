/*
 * Checks core::IniFile against a real file, both for what it reads and for the exact text it
 * writes. Changes stay pending in the object until flush or the destructor writes them, so the
 * writing tests end the object's scope before they look at the file again.
 */
#include "foundation/core/inifile.h"

#include "foundation/core/files.h"
#include "support/globalsfixture.h"

#include <gtest/gtest.h>

namespace {

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = testsupport::makeTempDir("brevalune-ini");
        m_path = m_dir + "QUORVA.INI";
    }
    void TearDown() override { testsupport::removeTree(m_dir); }
    std::string m_dir, m_path;
};

} // namespace

TEST_F(IniFileTest, ReadsValuesToTheEndOfTheLineIgnoringCaseOfNames) {
    core::writeFileAtomic(m_path,
                          "[Serveur]\r\n0=Main, host.example,5000\r\nurl = a=b=c \r\n[Help]\nMesSpeed=7\n"
                          "Bad=12x\nHex=$FF\n");
    const core::IniFile ini(m_path);
    EXPECT_EQ(ini.readString("serveur", "0", "none"), "Main, host.example,5000");
    // Only the first "=" separates name and value, and blanks around both are dropped.
    EXPECT_EQ(ini.readString("SERVEUR", "URL", ""), "a=b=c");
    EXPECT_EQ(ini.readInteger("help", "messpeed", 4), 7);
    // "12x" is not read as 12; a value that is not wholly a number gives the default.
    EXPECT_EQ(ini.readInteger("Help", "Bad", 4), 4);
    // A leading "$" marks hexadecimal, so $FF is 255.
    EXPECT_EQ(ini.readInteger("Help", "Hex", 0), 255);
    EXPECT_EQ(ini.readInteger("Missing", "Key", -1), -1);
    EXPECT_TRUE(ini.readBool("Help", "MesSpeed", false));
    EXPECT_EQ(ini.readSection("Serveur"), (std::vector<std::string>{"0", "url"}));
    EXPECT_TRUE(ini.readSection("Nothing").empty());
}

TEST_F(IniFileTest, WritesKeepEveryLineTheProgramDoesNotChange) {
    core::writeFileAtomic(m_path,
                          "; offline game\r\n[Rules]\r\nVidoMax=8\r\nOther=x\r\n\r\n[Demo]\r\nSpeed=3\r\n");
    {
        core::IniFile ini(m_path);
        // The value is replaced in place and the key keeps the file's spelling, VidoMax.
        ini.writeInteger("rules", "vidomax", 16);
        // A new key goes after the last key of its section, before the blank line. A new section,
        // such as Net below, goes to the end of the file.
        ini.writeBool("Rules", "Notation", false);
        ini.writeString("Net", "Login", "alice");
        ASSERT_TRUE(ini.flush());
    }
    EXPECT_EQ(core::readFile(m_path).value(),
              "; offline game\r\n[Rules]\r\nVidoMax=16\r\nOther=x\r\nNotation=0\r\n\r\n"
              "[Demo]\r\nSpeed=3\r\n\r\n[Net]\r\nLogin=alice\r\n");
    const core::IniFile again(m_path);
    EXPECT_EQ(again.readInteger("Rules", "VidoMax", 0), 16);
    EXPECT_EQ(again.readString("Demo", "Speed", ""), "3");
}

TEST_F(IniFileTest, AMissingFileGivesDefaultsAndTheDestructorWritesPendingChanges) {
    {
        core::IniFile ini(m_path);
        EXPECT_EQ(ini.readString("Net", "Login", "dflt"), "dflt");
        // A line break would split the entry in two, so it is stored as a blank. There is no flush
        // here: the end of this block does the writing.
        ini.writeString("Net", "Pass", "line\nbreak");
    }
    const core::IniFile ini(m_path);
    EXPECT_EQ(ini.readString("Net", "Pass", ""), "line break");
}
