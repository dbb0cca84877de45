/*
 * Checks the fixed-size record that holds a player profile: its exact bytes, its decoding to an
 * equal profile, and the search by name through records laid end to end. A record holds the
 * scrambled name in bytes 0 to 20, nine 6-byte reals from 21, and the gauge flag, level and spare
 * bytes from 75.
 */
#include "foundation/core/playerprofile.h"

#include "foundation/core/cipher.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

std::string hex(std::string_view bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        // Made unsigned first, since a negative char would give a negative index into digits. 0xF6
        // gives 15 and 6, so "F6".
        const auto b = static_cast<std::uint8_t>(c);
        if (!out.empty()) out += ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// A profile whose reals are all exact 6-byte reals, so a record of it reads back equal.
PlayerProfile named(const std::string& name, double a) {
    PlayerProfile p;
    p.Name = name;
    p.A = a;
    p.B = 0.1875;
    p.C = -3.5;
    p.D = 1024.0;
    p.E = 0.0;
    p.F = 0.52001953125;
    // A power of two needs no fraction bits, so even this tiny value is stored exactly.
    p.G = std::ldexp(1.0, -100);
    p.H = -0.000244140625;
    p.I = 1.0;
    return p;
}

} // namespace

TEST(PlayerProfile, TheBuiltInExpertRecordHasTheDocumentedBytes) {
    const std::string record = core::encodeProfileRecord(core::builtInDefaultProfile(), 0);
    // Fatal on failure, because the checks below index into the record.
    ASSERT_EQ(record.size(), PlayerProfileSize);
    // The name: a length byte, then "Expert" scrambled without escaping, padded with zeros.
    EXPECT_EQ(static_cast<std::uint8_t>(record[0]), 7);
    // Seven stored bytes give back six letters: the scrambled form is one byte longer than the
    // name.
    EXPECT_EQ(core::unscramble(record.substr(1, 7), core::TextKey, false, 255), "Expert");
    // The name ends after 1 + 7 = 8 bytes, and 13 zeros fill its field up to offset 21.
    EXPECT_EQ(record.substr(8, 13), std::string(13, '\0'));
    EXPECT_EQ(hex(record.substr(21, 54)),
              "7F 33 33 33 33 33 7E F6 28 5C 8F 42 7F 33 33 33 33 33 7F AE 47 E1 7A 14 80 E1 7A 14 AE 47 "
              "80 EC 51 B8 1E 05 16 26 07 92 B8 00 80 AE 47 E1 7A 14 81 00 00 00 00 00");
    EXPECT_EQ(hex(record.substr(75)), "00 00 00 00 00 00 00 00 00 00 00 00 00");
}

TEST(PlayerProfile, ARecordReadsBackWithItsGaugeLevelAndSpareBytes) {
    PlayerProfile p = named("Quorvalindo", -0.125);
    p.GaugeFlag = 1;
    p.Level = 3;
    p.Spare76 = {7, 8};
    p.Spare79[4] = 9;
    // Decoding is not told the start index, so it has to work for any of the ten from the record
    // alone.
    for (int start = 0; start <= 9; ++start)
        EXPECT_EQ(core::decodeProfileRecord(core::encodeProfileRecord(p, start)), p);
    const std::string record = core::encodeProfileRecord(p, 4);
    EXPECT_EQ(record[75], 1);
    EXPECT_EQ(record[76], 7);
    EXPECT_EQ(record[78], 3);
    EXPECT_EQ(record[83], 9);
}

// The differing values of A tell which record was found, as two of them share the name Expert.
TEST(PlayerProfile, FindingTakesTheFirstExactNameOfCompleteRecords) {
    const std::string file = core::encodeProfileRecord(named("Expert", 0.125), 1) +
                             core::encodeProfileRecord(named("Expert", 0.25), 2) +
                             core::encodeProfileRecord(named("Novice", 0.375), 3);
    EXPECT_EQ(core::findProfile(file, "Expert")->A, 0.125);
    EXPECT_EQ(core::findProfile(file, "Novice")->A, 0.375);
    EXPECT_FALSE(core::findProfile(file, "expert"));
    // The last record cut short is not used.
    EXPECT_FALSE(core::findProfile(file.substr(0, file.size() - 1), "Novice"));
    EXPECT_FALSE(core::findProfile("", "Expert"));
}
