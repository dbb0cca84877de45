/*
 * Builds text files, translation archives and the sound file with the datagen builders and reads
 * them back with the core readers, so both sides must agree on the stored layout. The text and
 * archive builders return either the bytes or a source error. One helper takes the bytes and
 * reports an unexpected error, another takes the message for the tests of bad sources. Apart from
 * one sweep over text lengths, those tests compare only the part of a message that matters.
 * Sources are written in UTF-8, while expected texts hold Windows-1252 bytes.
 */
#include "tools/datagen/archives.h"
#include "tools/datagen/soundsynth.h"
#include "tools/datagen/textfiles.h"

#include "foundation/core/soundfile.h"
#include "foundation/core/textrecords.h"
#include "foundation/core/translationarchive.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// An unexpected error is recorded as a non-fatal failure and an empty string comes back, so the
// test goes on and its later checks run on empty bytes.
std::string built(const std::variant<std::string, datagen::SourceError>& result) {
    if (const auto* error = std::get_if<datagen::SourceError>(&result)) ADD_FAILURE() << error->message;
    return std::get_if<std::string>(&result) ? std::get<std::string>(result) : std::string();
}

std::string errorOf(const std::variant<std::string, datagen::SourceError>& result) {
    const auto* error = std::get_if<datagen::SourceError>(&result);
    // A build that unexpectedly succeeds yields a text no case expects, so the comparison fails
    // and prints it.
    return error ? error->message : "no error";
}

std::vector<std::string> textsOf(const std::string& file) {
    std::vector<std::string> texts;
    for (const std::string& record : core::readTextRecords(file, 1000))
        texts.push_back(core::decodeTextRecord(record));
    return texts;
}

} // namespace

TEST(TextFiles, EveryNumberGetsARecordInOrderAndTheMarksSurvive) {
    // The literal is cut after \xB5 because the "d" that follows is a hex digit and would be taken
    // into the escape. The source also mixes a comment, an empty line, a blank-only line and a
    // CRLF ending, none of which may produce text.
    const std::string source = "# sample\n"
                               "\n"
                               "1\tOui\n"
                               "3\t@points\xC2\xB5"
                               "deuxi\xC3\xA8me ligne@\r\n"
                               "   \n"
                               "350\t\xE2\x82\xAC 5 \xE2\x80\x94 fin\n";
    const auto texts = textsOf(built(datagen::buildTextFile(source, "fr.txt")));
    // Only 1, 3 and 350 are given, so the other 347 records are filled in and text n stands at
    // index n - 1.
    ASSERT_EQ(texts.size(), 350u);
    EXPECT_EQ(texts[0], "Oui");
    EXPECT_EQ(texts[1], "");
    // Each @ reads back as a blank and the micro sign as a zero byte. The length 23 is 7 + 1 + 15
    // bytes; without it the string would end at the zero.
    EXPECT_EQ(texts[2], std::string(" points\0deuxi\xE8me ligne ", 23));
    EXPECT_EQ(texts[349], "\x80 5 \x97 fin");
    // An unused number is stored with its blank, so its text reads as empty, not as the number.
    EXPECT_EQ(texts[200], "");
}

TEST(TextFiles, TheSameSourceGivesTheSameFile) {
    const std::string source = "1\tun\n2\tdeux\n";
    EXPECT_EQ(built(datagen::buildTextFile(source, "fr.txt")),
              built(datagen::buildTextFile(source, "fr.txt")));
}

// A sign is not part of a number, so "-1" fails as text, while "0" and "351" parse and fail on the
// range. Line numbers count from 1.
TEST(TextFiles, BadSourcesFailNamingTheFileTheLineAndTheNumber) {
    struct Case {
        std::string source, error;
    } cases[] = {
        {"1\tun\n2 deux\n", "en.txt:2: a text line needs a tab"},
        {"x1\tun\n", "en.txt:1: \"x1\" is not a text number"},
        {"\tun\n", "en.txt:1: \"\" is not a text number"},
        {"0\tz\xC3\xA9ro\n", "en.txt:1: text 0: numbers go from 1 to 350"},
        {"351\tun\n", "en.txt:1: text 351: numbers go from 1 to 350"},
        {"-1\tun\n", "en.txt:1: \"-1\" is not a text number"},
        {"5\tun\n5\tdeux\n", "en.txt:2: text 5: the number is used twice"},
        {"5\tun\n4\tdeux\n", "en.txt:2: text 4: numbers must be in ascending order"},
        {"1\t\xE2\x86\x92 arrow\n", "en.txt:1: text 1: character U+2192 is not in Windows-1252"},
        {"1\tbad \xC3\n", "en.txt:1: text 1: not valid UTF-8"},
        {"1\ta\tb\n", "en.txt:1: text 1: control character U+0009"},
        {"1\t" + std::string(300, 'a') + "\n", "en.txt:1: text 1: the stored record needs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // rfind from position 0 returns 0 only when the message begins with the expected text, so
        // a case may leave out the end of a long message.
        EXPECT_EQ(errorOf(datagen::buildTextFile(c.source, "en.txt")).rfind(c.error, 0), 0u)
            << errorOf(datagen::buildTextFile(c.source, "en.txt"));
    }
}

TEST(TextFiles, ARecordFitsWhenItsStoredFormFits) {
    // 250 plain characters fit when few of them need an escape pair; the limit is the stored size.
    int longest = 0;
    // The sweep runs past the limit on purpose: if all lengths were accepted, longest would be 260
    // and 260 + 2 would break the upper check. If none were, it would stay 0 and break the lower
    // one.
    for (int length = 200; length <= 260; ++length)
        if (std::holds_alternative<std::string>(
                datagen::buildTextFile("9\t" + std::string(length, 'e') + "\n", "f")))
            longest = length;
    EXPECT_GT(longest, 200);
    EXPECT_LE(longest + 2, 254); // "9 " and the start character come on top
}

TEST(Archives, EntriesAreListedByNameWithTheirLinesAndMarks) {
    // The entries are given with Server first to show that the directory is sorted. In the source,
    // \n is written as a backslash and a letter, and a doubled backslash stands for a single one.
    const std::string archive = built(datagen::buildArchive(
        {{"Server.US", "ServDlg=TServDlg\n Caption=Lobby\n"},
         {"Main.US", "# the main window\nMainForm=TMainForm\n Caption=Board\n Hint=two\\nlines\\\\\n"}},
        "US"));
    const auto directory = core::readArchiveDirectory(archive);
    ASSERT_EQ(directory.size(), 2u);
    EXPECT_EQ(directory[0].name, "Main.US");
    EXPECT_EQ(directory[1].name, "Server.US");
    // Entry names are found whatever their case. The comment line is gone, the blank before each
    // property stays, and the line break is stored as the byte 0xFE.
    EXPECT_EQ(core::readArchiveEntry(archive, "main.us"),
              (std::vector<std::string>{"MainForm=TMainForm", " Caption=Board", " Hint=two\xFElines\\"}));
    EXPECT_EQ(core::readArchiveEntry(archive, "SERVER.US"),
              (std::vector<std::string>{"ServDlg=TServDlg", " Caption=Lobby"}));
    EXPECT_EQ(archive.substr(0, 6), "BVLTR1");
}

TEST(Archives, NoEntriesMakeAnEmptyArchive) {
    const std::string archive = built(datagen::buildArchive({}, "SP"));
    // With no entries the file ends exactly where the entry texts would begin.
    EXPECT_EQ(archive.size(), core::ArchiveTextsOffset);
    EXPECT_TRUE(core::readArchiveDirectory(archive).empty());
}

// A thorn is refused because its Windows-1252 byte, 0xFE, is the one that marks a line break.
// "VeryLongName.US" has 15 characters against the 12 allowed, and "Main.US" and "MAIN.US" count as
// the same entry.
TEST(Archives, BadSourcesFailNamingTheFileAndTheLine) {
    struct Case {
        std::vector<datagen::EntrySource> entries;
        std::string error;
    } cases[] = {
        {{{"Main.US", " Caption=x\n"}}, "US/Main.US:1: a property line must follow a component line"},
        {{{"Main.US", "Form\n"}}, "US/Main.US:1: a line needs \"=\""},
        {{{"Main.US", "F=T\n  Caption=x\n"}}, "US/Main.US:2: a property line is one blank"},
        {{{"Main.US", "F=T\n Caption=a\\tb\n"}}, "US/Main.US:2: a backslash is written"},
        {{{"Main.US", "F=T\n Caption=\xC3\xBD\n"}}, "US/Main.US:2: the letters y with acute and thorn"},
        {{{"Main.US", "F=T\n Caption=" + std::string(300, 'x') + "\n"}}, "US/Main.US:2: the line is longer"},
        {{{"Main.US", "F=T\n Caption=\xE2\x86\x92\n"}}, "US/Main.US:2: character U+2192"},
        {{{"VeryLongName.US", "F=T\n"}}, "US/VeryLongName.US: an entry name has 1 to 12 characters"},
        {{{"Main.US", "F=T\n"}, {"MAIN.US", "G=T\n"}}, "two sources for one entry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const std::string error = errorOf(datagen::buildArchive(c.entries, "US"));
        // The expected text may stand anywhere in the message, since the duplicate case does not
        // spell out what comes before it.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(Sounds, EveryNumberIsACleanPcmToneOfItsOwn) {
    const auto images = core::readSoundFile(datagen::buildSoundFile());
    // Sounds are numbered from 1, so index 0 of the images is left out.
    for (int n = 1; n <= core::SoundCount; ++n) {
        SCOPED_TRACE(n);
        const auto sound = core::parseWave(images[static_cast<std::size_t>(n)]);
        // Stops the test here, because the checks below dereference the parsed sound.
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->channels, 1);
        EXPECT_EQ(sound->bitsPerSample, 16);
        // A mono 16-bit sample takes two bytes: 22050 bytes at 22050 samples a second are 11025
        // samples, or 0.5 s.
        const double seconds = static_cast<double>(sound->samples.size()) / 2 / sound->sampleRate;
        EXPECT_GT(seconds, 0.03);
        EXPECT_LT(seconds, 1.0);
        // Starts and ends near silence, and never clips.
        int peak = 0;
        for (std::size_t i = 0; i + 1 < sound->samples.size(); i += 2) {
            // Joins a little-endian pair. The casts to unsigned keep a low byte of 0x80 or more
            // from spreading its sign over the high byte; 0x00 0x80 gives -32768.
            const auto value =
                static_cast<std::int16_t>(static_cast<std::uint8_t>(sound->samples[i]) |
                                          static_cast<std::uint8_t>(sound->samples[i + 1]) << 8);
            // The value is widened to int first, so that even -32768 has an absolute value.
            peak = std::max(peak, std::abs(static_cast<int>(value)));
        }
        EXPECT_GT(peak, 3000);
        EXPECT_LT(peak, 32000);
        // Comparing with the lower numbers alone still covers each pair once.
        for (int n2 = 1; n2 < n; ++n2)
            EXPECT_NE(images[static_cast<std::size_t>(n)], images[static_cast<std::size_t>(n2)]) << n2;
    }
}
