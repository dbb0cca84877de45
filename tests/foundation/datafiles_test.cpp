// The data files of the build's DATA/, read back through the program's own loaders.
#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "foundation/core/texttable.h"
#include "foundation/core/translationarchive.h"
#include "foundation/profiles.h"
#include "foundation/sounds.h"
#include "foundation/texts.h"
#include "foundationfixture.h"
#include "platform/cp1252.h"

#include <QString>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class BuiltDataTest : public FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        // This comes after the base SetUp, which points AppDir at an empty temporary folder; the
        // loaders have to read the built files instead.
        AppDir = core::withTrailingSlash(BREVALUNE_BUILD_TREE);
        LocalDir = AppDir;
    }
    void TearDown() override {
        FreeSounds();
        FoundationTest::TearDown();
    }
    // A file that cannot be read gives an empty string, so it is for the caller to check what came
    // back.
    std::string data(const std::string& name) const {
        return core::readFile(core::resolveCase(AppDir + "DATA/" + name)).value_or("");
    }
};

// What a source line's text becomes in the table, worked out without the generator: UTF-8 read by Qt,
// "@" a blank, "µ" a line break.
std::string expectedText(const std::string& utf8) {
    // The text is first brought to one byte per character. Only then can the loop compare single
    // chars: the micro sign is the one byte B5 here but two bytes in UTF-8. So "a@bµc" becomes "a
    // b", a zero byte, then "c".
    std::string text = platform::fromUi(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    for (char& c : text) {
        if (c == '@')
            c = ' ';
        else if (c == '\xB5')
            c = '\0';
    }
    return text;
}

} // namespace

TEST_F(BuiltDataTest, TheProfilesFileHoldsTheExpertProfile) {
    // The file is a row of records of one fixed size, so a remainder would mean a cut or
    // misaligned record.
    ASSERT_EQ(data("Players.dat").size() % PlayerProfileSize, 0u);
    PlayerProfile expert;
    LoadPlayerProfile("Expert", expert);
    EXPECT_EQ(expert, core::builtInDefaultProfile());
    // One field is overwritten first, so the comparison below depends on the second load writing
    // into the global profile itself.
    DefaultProfile.A = 0;
    LoadPlayerProfile("Expert", DefaultProfile);
    EXPECT_EQ(DefaultProfile, core::builtInDefaultProfile());
}

TEST_F(BuiltDataTest, EverySoundIsThereAndPlayable) {
    LoadSounds();
    // Sounds are numbered from 1, and the number of a failing one is printed.
    for (int n = 1; n <= core::SoundCount; ++n)
        EXPECT_TRUE(core::parseWave(SoundImages[static_cast<std::size_t>(n)])) << n;
}

TEST_F(BuiltDataTest, TheTranslationArchivesHoldOneEntryPerSource) {
    for (const std::string language : {"US", "SP"}) {
        SCOPED_TRACE(language);
        const std::string archive = data(language + ".DAT");
        ASSERT_GE(archive.size(), core::ArchiveTextsOffset);
        std::size_t sources = 0;
        std::error_code error;
        const std::string folder = std::string(BREVALUNE_TEXT_SOURCES) + "/../translations/" + language;
        // With the error code passed in, a folder that cannot be opened gives an empty loop
        // instead of an exception; the archive's directory must then be empty too.
        for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
            ++sources;
            EXPECT_FALSE(core::readArchiveEntry(archive, item.path().filename().string()).empty())
                << item.path().filename();
        }
        // The loop finds sources without an entry; comparing the counts also finds entries without
        // a source.
        EXPECT_EQ(core::readArchiveDirectory(archive).size(), sources);
    }
}

TEST_F(BuiltDataTest, EveryTextTableHoldsItsSourceTexts) {
    const struct {
        const char* source;
        std::uint8_t language;
        const char* file;
    } tables[] = {{"fr.txt", 1, "String.DAT"}, {"en.txt", 2, "StringUS.DAT"}, {"es.txt", 3, "StringSP.DAT"}};
    for (const auto& table : tables) {
        SCOPED_TRACE(table.file);
        const auto source = core::readFile(std::string(BREVALUNE_TEXT_SOURCES) + "/" + table.source);
        if (!source) {
            // The sources are written separately; the build says so when one is missing.
            EXPECT_FALSE(core::fileExists(core::resolveCase(AppDir + "DATA/" + table.file)));
            continue;
        }
        LoadTexts(table.language);
        // Indexed directly by text number, from 1 to TextCount, hence the extra slot.
        std::array<bool, TextCount + 1> listed{};
        std::size_t at = 0;
        while (at < source->size()) {
            std::size_t end = source->find('\n', at);
            // The last line may lack its line feed, in which case it runs to the end of the file.
            if (end == std::string::npos) end = source->size();
            std::string line = source->substr(at, end - at);
            at = end + 1;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const std::size_t tab = line.find('\t');
            // A text line is a number, a tab and the text: "12", tab, "Oui" gives text 12. Blank
            // lines, lines starting with "#" and lines without a tab carry no text.
            if (line.empty() || line[0] == '#' || tab == std::string::npos) continue;
            const int n = std::stoi(line.substr(0, tab));
            listed[static_cast<std::size_t>(n)] = true;
            EXPECT_EQ(TextTable[static_cast<std::size_t>(n)], expectedText(line.substr(tab + 1)))
                << "text " << n;
        }
        for (int n = 1; n <= TextCount; ++n) {
            // A number without a source line must be empty, which also catches texts left over
            // from the language loaded in the pass before.
            if (!listed[static_cast<std::size_t>(n)]) {
                EXPECT_EQ(TextTable[static_cast<std::size_t>(n)], "") << "text " << n;
            }
        }
    }
}
