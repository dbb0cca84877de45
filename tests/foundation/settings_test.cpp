/*
 * Checks that settings travel from an ini file in LocalDir into global variables and back without
 * disturbing what else the file holds. Tests write the file as raw text, call LoadSettings and
 * look at globals such as Settings, Language and ServerList; after SaveSettings they parse the
 * file again. Values that belong to windows come through hooks, which must be installed before the
 * load or save that uses them. A fake list header takes the place of a real one in the tests of
 * column widths.
 */
#include "foundation/settings.h"

#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "foundation/core/inifile.h"
#include "foundation/headersections.h"
#include "foundationfixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class SettingsTest : public FoundationTest {
protected:
    // One test installs hooks that refer to its own local variables, so they must be gone before
    // another test loads or saves.
    void TearDown() override {
        foundation::installSettingsHooks({});
        FoundationTest::TearDown();
    }
    void writeSettings(const std::string& text) {
        ASSERT_TRUE(core::writeFileAtomic(LocalDir + SettingsFileName, text));
    }
    std::string value(const std::string& section, const std::string& key) const {
        return core::IniFile(LocalDir + SettingsFileName).readString(section, key, "<none>");
    }
};

// A header of fixed sections, as a list header reports them.
class FakeHeader : public HeaderSections {
public:
    // The parameter hides the member of the same name and has been moved from by the time texts is
    // sized, hence this->widths. It works because widths is declared before texts and so is
    // initialised first; swapping the two declarations would break it.
    explicit FakeHeader(std::vector<int> widths) : widths(std::move(widths)), texts(this->widths.size()) {}
    int sectionCount() const override { return static_cast<int>(widths.size()); }
    // The index is not checked here or in the other accessors, so callers must stay below
    // sectionCount().
    int sectionWidth(int index) const override { return widths[static_cast<std::size_t>(index)]; }
    void setSectionWidth(int index, int width) override { widths[static_cast<std::size_t>(index)] = width; }
    QString sectionText(int index) const override { return texts[static_cast<std::size_t>(index)]; }
    void setSectionText(int index, const QString& text) override {
        texts[static_cast<std::size_t>(index)] = text;
    }
    std::vector<int> widths;
    std::vector<QString> texts;
};

} // namespace

TEST_F(SettingsTest, WithoutAFileEverySettingTakesItsDefault) {
    // Starts from a value other than the default, so that the 2 expected below can only come from
    // loading.
    Language = 1;
    LoadSettings();
    EXPECT_EQ(Settings.Rules.VidoMax, 8);
    EXPECT_TRUE(Settings.Rules.NoBeaver);
    EXPECT_EQ(ThemeChar, '0');
    EXPECT_EQ(Language, 2);
    EXPECT_EQ(NextLanguage, 2);
    EXPECT_EQ(Settings.Display.DragSpeed, 15);
    EXPECT_EQ(Settings.Display.WDial, 350);
    EXPECT_EQ(Settings.Help.MesSpeed, 4);
    EXPECT_EQ(Settings.Sound.Digit, 255);
    EXPECT_EQ(PlayerNames[1], "Blanc");
    EXPECT_EQ(PlayerNames[2], "Noir");
    EXPECT_EQ(ListColors[10], 16711935);
    EXPECT_EQ(ListColors[7], 12632256);
    EXPECT_EQ(Settings.Print.Font, "Arial");
    EXPECT_EQ(Settings.Print.PionB, 'X');
    EXPECT_EQ(Settings.Print.PionN, 'O');
    EXPECT_TRUE(AskPass);
    EXPECT_TRUE(Settings.Net.SortList);
    EXPECT_EQ(Settings.Net.DefaultMatch, 1);
    ASSERT_EQ(ServerCount, 1);
    EXPECT_EQ(ServerList[0].Name, "Brevalune Server");
    EXPECT_EQ(ServerList[0].Host, "127.0.0.1");
    EXPECT_EQ(ServerList[0].Port, 5000);
    // The two default directories differ in form: Save has no slash at its end, Position has one.
    EXPECT_EQ(Settings.Directories.Save, LocalDir + "SAVE");
    EXPECT_EQ(Settings.Directories.Position, LocalDir + "POS/");
}

TEST_F(SettingsTest, ValuesAreReadIgnoringCaseAndCutToTheirFields) {
    writeSettings("[rules]\r\nvidomax=16\r\nNoBeaver=0\r\n"
                  "[Display]\r\nResolutionN=7\r\nLangage=3\r\nToolBar=1\r\nStatusBar=1\r\nDragSpeed=99\r\n"
                  "[Help]\r\nMesSpeed=260\r\n"
                  "[Players]\r\nWhite=Anna\r\nComputerB=1\r\n"
                  "[Color]\r\n4=65280\r\n"
                  "[Print]\r\nFont=Times=New Roman\r\nPionB=\r\nPionN=#sharp\r\nCol=0\r\n"
                  "[Net]\r\nLogin=averyveryverylongloginname\r\nAskPass=0\r\nIdPub=id\r\n"
                  "[Directories]\r\nSave=/games\r\n");
    LoadSettings();
    EXPECT_EQ(Settings.Rules.VidoMax, 16);
    EXPECT_FALSE(Settings.Rules.NoBeaver);
    EXPECT_EQ(ThemeChar, '0');
    EXPECT_EQ(Language, 3);
    EXPECT_EQ(NextLanguage, 3);
    // The file holds 1 for both bars, yet both load as false.
    EXPECT_FALSE(Settings.Display.ToolBar);
    EXPECT_FALSE(Settings.Display.StatusBar);
    // The stored 99 is cut to the upper limit, unlike MesSpeed below, which wraps: 260 - 256 = 4.
    EXPECT_EQ(Settings.Display.DragSpeed, 30);
    EXPECT_EQ(Settings.Help.MesSpeed, 4); // 260 kept as a byte
    EXPECT_EQ(PlayerNames[1], "Anna");
    EXPECT_TRUE(IsComputer[2]);
    EXPECT_EQ(ListColors[4], 65280);
    // Only the first "=" of a line separates key and value; later ones belong to the value.
    EXPECT_EQ(Settings.Print.Font, "Times=New Roman");
    // An empty value falls back to the default character, and a longer one such as "#sharp" keeps
    // just its first character.
    EXPECT_EQ(Settings.Print.PionB, 'X');
    EXPECT_EQ(Settings.Print.PionN, '#');
    EXPECT_EQ(Settings.Print.Col, 1);
    // The login name is cut to 20 characters.
    EXPECT_EQ(LoginName, "averyveryverylonglog");
    EXPECT_FALSE(AskPass);
    EXPECT_EQ(Settings.Net.IdPub, "id");
    EXPECT_EQ(Settings.Directories.Save, "/games");
    EXPECT_EQ(Settings.Directories.Position, LocalDir + "POS/");
}

TEST_F(SettingsTest, ThemeValuesAreTakenAsAnUnsignedByte) {
    // The number is reduced to a byte before its range is checked. So 261 becomes 5 and is
    // accepted, while -1 becomes 255 and, like 6, is out of range and gives '0'. Text that is not
    // a number gives '0' too.
    for (const auto& [stored, theme] : std::vector<std::pair<std::string, char>>{
             {"5", '5'}, {"6", '0'}, {"-1", '0'}, {"261", '5'}, {"x", '0'}}) {
        writeSettings("[Display]\nResolutionN=" + stored + "\n");
        LoadSettings();
        EXPECT_EQ(ThemeChar, theme) << stored;
    }
}

TEST_F(SettingsTest, TheServerListKeepsUpToSixEntriesWithAPort) {
    // The position in the list follows the order of the accepted lines, not their keys. The line
    // "x" is dropped because its port is not a number, so "Second" takes index 1. "Six" would be
    // the seventh accepted entry and finds no room.
    writeSettings("[Serveur]\n"
                  "0=Main,host.example,5000\n"
                  "x=No port,host.example,http\n"
                  "1=Second,10.0.0.2, 6000 \n"
                  "2=5001\n"
                  "3=A name longer than fifty characters and much longer still,"
                  "a-host-name-longer-than-twenty.example,1\n"
                  "4=Four,h4,4\n5=Five,h5,5\n6=Six,h6,6\n"
                  "[Net]\nDefaultServer=9\n");
    LoadSettings();
    ASSERT_EQ(ServerCount, 6);
    EXPECT_EQ(ServerList[0].Name, "Main");
    EXPECT_EQ(ServerList[0].Host, "host.example");
    EXPECT_EQ(ServerList[0].Port, 5000);
    EXPECT_EQ(ServerList[1].Name, "Second");
    EXPECT_EQ(ServerList[1].Host, "10.0.0.2");
    // The blanks around the stored port do no harm.
    EXPECT_EQ(ServerList[1].Port, 6000);
    // Without a "," the name and the host are empty.
    EXPECT_EQ(ServerList[2].Name, "");
    EXPECT_EQ(ServerList[2].Host, "");
    EXPECT_EQ(ServerList[2].Port, 5001);
    // Names are cut to 50 characters and hosts to 20; the entry itself is kept.
    EXPECT_EQ(ServerList[3].Name, "A name longer than fifty characters and much longe");
    EXPECT_EQ(ServerList[3].Host, "a-host-name-longer-t");
    EXPECT_EQ(ServerList[5].Name, "Five");
    EXPECT_EQ(DefaultServer, 0); // an index past the list
}

TEST_F(SettingsTest, SavingWritesTheProgramsKeysAndLeavesTheRestAlone) {
    writeSettings("; shared with the offline game\r\n"
                  "[Mode]\r\nTournement=1\r\n\r\n"
                  "[Display]\r\nLangage=3\r\nResolutionN=7\r\nSortmember=0\r\n"
                  "[Serveur]\r\n0=Main,host.example,5000\r\n1=Other,other.example,6000\r\n"
                  "[Rules]\r\nVidoMax=16\r\n");
    LoadSettings();
    // Saving stores NextLanguage, not Language, so a new choice takes effect at the next load, as
    // the end of this test shows.
    NextLanguage = 1;
    Settings.Help.MesSpeed = 9;
    ServerCount = 1;
    ServerList[0].Port = 5555;
    SaveSettings();
    const std::string text = settingsText();
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the file still begins with the comment and the foreign section, unchanged.
    EXPECT_EQ(text.rfind("; shared with the offline game\r\n[Mode]\r\nTournement=1\r\n", 0), 0u);
    EXPECT_EQ(value("Display", "Langage"), "1");
    EXPECT_EQ(Language, 3); // the running program keeps its language
    // The stored 7 was out of range and loaded as '0'; saving writes the corrected value back.
    EXPECT_EQ(value("Display", "ResolutionN"), "0");
    EXPECT_EQ(value("Display", "Sortmember"), "0"); // written back as read, in the file's spelling
    EXPECT_NE(text.find("Sortmember=0"), std::string::npos);
    EXPECT_EQ(value("Help", "MesSpeed"), "9");
    EXPECT_EQ(value("Rules", "VidoMax"), "16");
    EXPECT_EQ(value("Serveur", "0"), "Main,host.example,5555");
    // Only the first ServerCount entries are written. Lowering the count does not delete the later
    // lines, so the old entry 1 is still in the file.
    EXPECT_EQ(value("Serveur", "1"), "Other,other.example,6000");
    // This key was not in the file: saving also writes out settings that merely have their
    // default.
    EXPECT_EQ(value("Print", "PionB"), "X");
    EXPECT_EQ(value("Net", "SortList"), "1");
    // Written only when their windows exist.
    EXPECT_EQ(value("Display", "XDial"), "<none>");
    EXPECT_EQ(value("Net", "IdPub"), "<none>");

    LoadSettings();
    EXPECT_EQ(Language, 1);
    EXPECT_EQ(Settings.Help.MesSpeed, 9);
}

TEST_F(SettingsTest, ThePasswordIsStoredOnlyProtectedAndOnlyWhenKept) {
    LoadSettings();
    LoginName = "anna";
    LoginPassword = "s3cret-word";
    AskPass = true;
    SaveSettings();
    const std::string stored = value("Net", "Pass");
    EXPECT_EQ(settingsText().find("s3cret"), std::string::npos);
    // The protected form takes two hexadecimal digits a byte and is longer than the plain text:
    // more than 22 digits for these 11 characters.
    EXPECT_GT(stored.size(), 2 * LoginPassword.size());
    EXPECT_EQ(stored.find_first_not_of("0123456789abcdefABCDEF"), std::string::npos);
    // Cleared so that the password found after loading must have come from the file.
    LoginPassword.clear();
    LoadSettings();
    EXPECT_EQ(LoginPassword, "s3cret-word");

    // With AskPass off, saving overwrites the stored password with an empty value, and the next
    // load also clears the one still in memory.
    AskPass = false;
    SaveSettings();
    EXPECT_EQ(value("Net", "Pass"), "");
    EXPECT_EQ(value("Net", "AskPass"), "0");
    LoadSettings();
    EXPECT_EQ(LoginPassword, "");
}

TEST_F(SettingsTest, AStoredPasswordThatDoesNotDecryptReadsAsNone) {
    // Three ways to fail: too short, not hexadecimal, and 64 well-formed digits that still do not
    // open.
    for (const std::string pass :
         {"00ff", "not hex", "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"}) {
        writeSettings("[Net]\nPass=" + pass + "\n");
        // A leftover password must not survive a failed decryption, so one is put there first.
        LoginPassword = "x";
        LoadSettings();
        EXPECT_EQ(LoginPassword, "") << pass;
    }
}

TEST_F(SettingsTest, TheWindowsAddTheirPartsThroughTheHooks) {
    int collected = 0;
    foundation::SettingsHooks hooks;
    hooks.findDefaultBrowser = [] { Settings.Browser.Path = "/usr/bin/found"; };
    hooks.collectWindowSettings = [&] {
        ++collected;
        Settings.Display.XDial = 12;
        Settings.Display.Sortserv = 3;
        Settings.Net.IdPub = "banner-7";
    };
    hooks.chatWindowExists = [] { return true; };
    hooks.bannerClientExists = [] { return true; };
    hooks.saveHeaderWidths = [](core::IniFile& ini) {
        const FakeHeader header({86, 48, 41});
        SaveSortHeaderWidths(ini, "ServPlayerS", header);
    };
    foundation::installSettingsHooks(hooks);
    writeSettings("[Browser]\nPath=/usr/bin/stored\n");
    LoadSettings();
    // The path found by the hook wins over the one stored in the file.
    EXPECT_EQ(Settings.Browser.Path, "/usr/bin/found");
    SaveSettings();
    // The window values are collected once over a load and a save.
    EXPECT_EQ(collected, 1);
    EXPECT_EQ(value("Display", "XDial"), "12");
    EXPECT_EQ(value("Display", "Hdial"), "480");
    EXPECT_EQ(value("Display", "Sortserv"), "3");
    EXPECT_EQ(value("Net", "IdPub"), "banner-7");
    EXPECT_EQ(value("Browser", "Path"), "/usr/bin/found");
    // The save call was given "ServPlayerS", and the widths land in the section with a 2 added.
    // Keys count from 0, so key 2 holds the third width, 41.
    EXPECT_EQ(value("ServPlayerS2", "2"), "41");

    // A search that finds nothing leaves the stored path to be read.
    hooks.findDefaultBrowser = [] {};
    foundation::installSettingsHooks(hooks);
    writeSettings("[Browser]\nPath=/usr/bin/stored\n");
    LoadSettings();
    EXPECT_EQ(Settings.Browser.Path, "/usr/bin/stored");
}

TEST_F(SettingsTest, AStoredHeaderWidthOfZeroKeepsTheDesignedWidth) {
    writeSettings("[ServMatch2]\n0=150\n1=0\n3=77\n[ChatPlayerS2]\n0=99\n");
    core::IniFile ini(LocalDir + SettingsFileName);
    FakeHeader header({140, 90, 65, 23});
    LoadHeaderWidths(ini, "ServMatch2", header);
    // Keys 0 and 3 replace their widths, the zero under key 1 is ignored, and key 2 is absent, so
    // 90 and 65 stay.
    EXPECT_EQ(header.widths, (std::vector<int>{150, 90, 65, 77}));
    FakeHeader sortable({87, 56});
    // The sortable variant adds the 2 to the section name itself, whereas LoadHeaderWidths takes
    // the full name.
    LoadSortHeaderWidths(ini, "ChatPlayerS", sortable);
    EXPECT_EQ(sortable.widths, (std::vector<int>{99, 56}));
}
