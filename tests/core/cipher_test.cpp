#include "foundation/core/cipher.h"

#include "foundation/core/random.h"
#include "foundation/core/textrecords.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// A key small enough to work examples by hand: length 3, so K = 3, 0x10, 0x20 repeating.
constexpr std::array<std::uint8_t, 3> SmallKeyBytes = {3, 0x10, 0x20};
const core::CipherKey SmallKey{SmallKeyBytes};

// Every byte value 1..255, in one text.
std::string allBytes() {
    std::string text;
    for (int c = 1; c < 256; ++c)
        text += static_cast<char>(c);
    return text;
}

} // namespace

TEST(Cipher, HandWorkedExamplesWithASmallKey) {
    // Offset 1: "A" ^ K[2] = 0x61, "B" ^ K[0] = 0x41, "C" ^ K[1] = 0x53.
    EXPECT_EQ(core::scramble("ABC", SmallKey, 1, false, 255), "!aAS");
    // "!" ^ K[2] = 0x01 is below 33: with escaping it is stored as the pair (0, "!"); the pair still
    // moves the key on, so "A" takes K[0]: 0x42.
    EXPECT_EQ(core::scramble("!A", SmallKey, 1, true, 255), std::string("!\0!B", 4));
    EXPECT_EQ(core::scramble("!A", SmallKey, 1, false, 255), std::string("!\x01"
                                                                         "B",
                                                                         3));
    EXPECT_EQ(core::unscramble(std::string("!\0!B", 4), SmallKey, true, 255), "!A");
}

TEST(Cipher, RoundTripsEveryByteFromEveryStartOffset) {
    const std::string plain = allBytes().substr(0, 200);
    for (const bool escape : {false, true})
        for (int start = 0; start <= 9; ++start) {
            SCOPED_TRACE(testing::Message() << "escape " << escape << " start " << start);
            const std::string scrambled = core::scramble(plain, core::TextKey, start, escape, 1000);
            EXPECT_EQ(scrambled[0], static_cast<char>(32 + start));
            EXPECT_EQ(core::unscramble(scrambled, core::TextKey, escape, 1000), plain);
            EXPECT_EQ(core::unscramble(core::scramble(plain, core::TranslationKey, start, escape, 1000),
                                       core::TranslationKey, escape, 1000),
                      plain);
        }
}

TEST(Cipher, WithEscapingNoStoredByteBelow33StandsAlone) {
    const std::string plain = allBytes();
    for (int start = 0; start <= 9; ++start) {
        const std::string s = core::scramble(plain, core::TextKey, start, true, 10000);
        for (std::size_t i = 1; i < s.size(); ++i) {
            if (static_cast<std::uint8_t>(s[i]) >= 33) continue;
            ASSERT_EQ(s[i], '\0') << "offset " << start << " position " << i;
            ASSERT_LT(i + 1, s.size());
            ++i; // the plain character after the marker may be anything
        }
    }
}

TEST(Cipher, ResultsAreCutToTheirLimit) {
    EXPECT_EQ(core::scramble("ABCDEF", SmallKey, 0, false, 4).size(), 4u);
    EXPECT_EQ(core::unscramble(core::scramble("ABCDEF", SmallKey, 0, false, 255), SmallKey, false, 3), "ABC");
}

TEST(Cipher, MalformedScrambledTextsNeverReadPastTheirEnd) {
    EXPECT_EQ(core::unscramble("", core::TextKey, true, 255), "");
    EXPECT_EQ(core::unscramble("!", core::TextKey, true, 255), "");
    // An escape marker as the last byte has no character after it.
    EXPECT_EQ(core::unscramble(std::string("!\0A\0", 4), SmallKey, true, 255), "A");
    // A start character below 32 gives a negative offset, still taken modulo the key length: with
    // start -31 the first byte is XORed with K[(-31 + 1) mod 3] = K[0].
    EXPECT_EQ(core::unscramble(std::string("\x01\x42", 2), SmallKey, false, 255), "A");
}

TEST(Cipher, TheProgramRoutinesUseTheTextKeyAndAStartOffsetBelowTen) {
    PlatformRandom.setSeed(12345);
    for (int i = 0; i < 50; ++i) {
        std::string s = "Joueur " + std::to_string(i);
        ScrambleText(s, 255, false);
        ASSERT_GE(s[0], 32);
        ASSERT_LE(s[0], 41);
        EXPECT_EQ(core::unscramble(s, core::TextKey, false, 255), "Joueur " + std::to_string(i));
        UnscrambleText(s, 255, false);
        EXPECT_EQ(s, "Joueur " + std::to_string(i));
    }
}

TEST(TextRecords, KeepTheTextAfterTheFirstBlankWithItsMarks) {
    const auto record = [](const std::string& plain) {
        return core::scramble(plain, core::TextKey, 3, true, 255);
    };
    struct Case {
        std::string plain, text;
    } cases[] = {
        {"12 Bonjour", "Bonjour"},
        {"Sans-blanc", "Sans-blanc"},
        {"7 deux@mots", "deux mots"},
        {"8 @avant et apr\xE8s@", " avant et apr\xE8s "},
        {"9 ligne 1\xB5ligne 2", std::string("ligne 1\0ligne 2", 15)},
        {"10 ", ""},
        {"11  texte", " texte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(core::decodeTextRecord(record(c.plain)), c.text);
    }
}

TEST(TextRecords, AFileIsReadRecordByRecordUpToItsEnd) {
    const std::string file = std::string("\x02"
                                         "ab"
                                         "\x00"
                                         "\x01"
                                         "c"
                                         "\x05"
                                         "de",
                                         9);
    EXPECT_EQ(core::readTextRecords(file, 350), (std::vector<std::string>{"ab", "", "c", "de"}));
    EXPECT_EQ(core::readTextRecords(file, 2), (std::vector<std::string>{"ab", ""}));
    EXPECT_TRUE(core::readTextRecords("", 350).empty());
}
