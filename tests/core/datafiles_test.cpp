// The readers of the sounds file and the translation archive, on files built by hand byte by byte.
#include "foundation/core/bytes.h"
#include "foundation/core/cipher.h"
#include "foundation/core/soundfile.h"
#include "foundation/core/translationarchive.h"

#include <gtest/gtest.h>

namespace {

// Builds a RIFF wave in memory with a 16-byte fmt chunk, a LIST chunk and the data chunk. The
// arguments are written unchecked, so the tests can also ask for formats the parser has to refuse.
std::string wave(std::uint16_t tag, std::uint16_t channels, std::uint16_t bits, std::string samples) {
    core::ByteWriter fmt;
    fmt.u16le(tag);
    fmt.u16le(channels);
    fmt.u32le(22050);
    // Bytes per second: 22050 x 1 x 16 / 8 = 44100 for 16-bit mono. The next field is the size of
    // one frame, 2 bytes in that case.
    fmt.u32le(22050u * channels * bits / 8);
    fmt.u16le(static_cast<std::uint16_t>(channels * bits / 8));
    fmt.u16le(bits);
    core::ByteWriter out;
    out.bytes("RIFF");
    out.u32le(static_cast<std::uint32_t>(4 + 8 + fmt.size() + 8 + samples.size()));
    out.bytes("WAVE");
    out.bytes("fmt ");
    out.u32le(static_cast<std::uint32_t>(fmt.size()));
    out.bytes(fmt.data());
    // An extra chunk between fmt and data makes the parser step over it by its size. RIFF chunks
    // start at even offsets, so the 3 bytes are followed by one that the size does not count.
    out.bytes("LIST");
    out.u32le(3);
    out.bytes("abc");
    out.u8(0); // padding of the odd-sized chunk
    out.bytes("data");
    out.u32le(static_cast<std::uint32_t>(samples.size()));
    out.bytes(samples);
    return out.data();
}

// Writes the sizes as 32-bit values and fills the rest of the header with zeros, so images without
// a given size have size 0. The sizes must fit in the header, because the fill length is what they
// leave of it.
std::string soundFile(const std::vector<std::uint32_t>& sizes, const std::string& images) {
    core::ByteWriter out;
    for (const std::uint32_t size : sizes)
        out.u32le(size);
    out.zeros(core::SoundHeaderSize - out.size());
    out.bytes(images);
    return out.data();
}

// An archive with the given directory (name, offset) over the given texts.
std::string archive(std::int16_t last, const std::vector<std::pair<std::string, std::uint32_t>>& entries,
                    const std::string& texts, std::uint8_t nameLength = 0) {
    core::ByteWriter out;
    out.bytes("xxxxxx");
    // The index of the last entry in use, not a count: 2 means three entries and -1 means none. It
    // is independent of how many entries are written below.
    out.i16le(last);
    for (const auto& [name, offset] : entries) {
        // A nonzero nameLength replaces the stored length but not the name, which allows an entry
        // whose length byte is larger than its field.
        out.u8(nameLength ? nameLength : static_cast<std::uint8_t>(name.size()));
        out.bytes(name);
        // An entry takes 17 bytes: the length, a 12-byte name field and a 4-byte offset. A name
        // above 12 characters would make this fill length negative.
        out.zeros(12 - name.size());
        out.u32le(offset);
    }
    out.zeros(core::ArchiveTextsOffset - out.size());
    out.bytes(texts);
    return out.data();
}

// Scrambles the lines and puts a length byte before each. The start index passed to scramble runs
// from 0 to 9 and then over again, and each call of this function begins at 0.
std::string records(const std::vector<std::string>& lines) {
    std::string out;
    int start = 0;
    for (const std::string& line : lines) {
        const std::string r = core::scramble(line, core::TranslationKey, start++ % 10, true, 255);
        out += static_cast<char>(r.size());
        out += r;
    }
    return out;
}

// Entry offsets count from the start of the file, so this is the offset of the first text.
constexpr std::uint32_t Texts = core::ArchiveTextsOffset;

} // namespace

// Images are numbered from 1 and have no stored position: one starts where the sizes before it add
// up to. Image 3 starts at 3 + 0 = 3 and takes "de"; the trailing "rest" belongs to no image.
TEST(SoundFile, ImagesFollowTheHeaderInNumberOrder) {
    const auto images = core::readSoundFile(soundFile({3, 0, 2}, "abcde"
                                                                 "rest"));
    EXPECT_EQ(images[1], "abc");
    EXPECT_EQ(images[2], "");
    EXPECT_EQ(images[3], "de");
    EXPECT_EQ(images[4], "");
}

// Size 100 exceeds the 4 bytes left after "ab". Image 3 would need only one byte, but its position
// depends on the size before it, so it is empty as well.
TEST(SoundFile, ASizePastTheEndLeavesThatImageAndTheLaterOnesEmpty) {
    const auto images = core::readSoundFile(soundFile({2, 100, 1}, "abcdef"));
    EXPECT_EQ(images[1], "ab");
    EXPECT_EQ(images[2], "");
    EXPECT_EQ(images[3], "");
    // This size would wrap a 32-bit sum of offset and size, and would be -1 if taken as signed.
    const auto huge = core::readSoundFile(soundFile({0xFFFFFFFFu}, "abc"));
    EXPECT_EQ(huge[1], "");
    // A header cut short gives no sounds at all.
    EXPECT_EQ(core::readSoundFile(soundFile({1}, "a").substr(0, 100))[1], "");
}

TEST(SoundFile, PcmWavesParseAndOthersDoNot) {
    // A 16-bit mono frame has 2 bytes, so the 7 bytes given hold three frames and the last byte is
    // dropped.
    const auto mono = core::parseWave(wave(1, 1, 16, "abcdefg"));
    ASSERT_TRUE(mono);
    EXPECT_EQ(mono->channels, 1);
    EXPECT_EQ(mono->bitsPerSample, 16);
    EXPECT_EQ(mono->sampleRate, 22050);
    EXPECT_EQ(mono->samples, "abcdef"); // whole frames only
    EXPECT_TRUE(core::parseWave(wave(1, 2, 8, "abcd")));
    EXPECT_FALSE(core::parseWave(wave(2, 1, 16, "abcd"))); // ADPCM
    EXPECT_FALSE(core::parseWave(wave(1, 6, 16, "abcd"))); // six channels
    EXPECT_FALSE(core::parseWave(wave(1, 1, 24, "abc")));  // 24-bit
    // Every proper prefix of a good file has to be refused, including those cut inside the
    // samples.
    const std::string good = wave(1, 1, 16, "abcd");
    for (std::size_t cut = 0; cut < good.size(); ++cut)
        EXPECT_FALSE(core::parseWave(good.substr(0, cut))) << cut;
    EXPECT_FALSE(core::parseWave("RIFX" + good.substr(4)));
}

// MAIN.US and main.us both match the name asked for, and their lines are joined in directory
// order. The end markers are not part of the result.
TEST(TranslationArchive, EntriesAreFoundIgnoringCaseAndAppliedInDirectoryOrder) {
    const std::string first = records({"Form1=TForm1", " Caption=one", "VORNFINDEFICHIER"});
    const std::string second = records({"Button1=TButton", " Caption=two", "VORNFINDEFICHIER"});
    const std::string file = archive(2,
                                     {{"MAIN.US", Texts},
                                      {"Other.US", Texts},
                                      {"main.us", Texts + static_cast<std::uint32_t>(first.size())}},
                                     first + second);
    EXPECT_EQ(core::readArchiveEntry(file, "Main.US"),
              (std::vector<std::string>{"Form1=TForm1", " Caption=one", "Button1=TButton", " Caption=two"}));
    // Shares its offset with the first entry. Two lines, not four, show that reading stops at the
    // marker instead of running on into the second text.
    EXPECT_EQ(core::readArchiveEntry(file, "Other.US").size(), 2u);
    EXPECT_TRUE(core::readArchiveEntry(file, "Chat.US").empty());
}

TEST(TranslationArchive, OnlyTheEntriesInUseAndAtMost201AreRead) {
    const std::string body = records({"A=B", "VORNFINDEFICHIER"});
    std::vector<std::pair<std::string, std::uint32_t>> many(201, {"E.US", Texts});
    // An index of 500 claims 501 entries, but the directory stops at 201.
    EXPECT_EQ(core::readArchiveDirectory(archive(500, many, body)).size(), 201u);
    EXPECT_EQ(core::readArchiveDirectory(archive(0, many, body)).size(), 1u);
    EXPECT_TRUE(core::readArchiveDirectory(archive(-1, many, body)).empty());
    // One byte short of the texts offset gives an empty directory, although the first entry itself
    // is complete.
    EXPECT_TRUE(core::readArchiveDirectory(archive(0, many, body).substr(0, Texts - 1)).empty());
    // A name length above 12 takes the 12 bytes there are.
    EXPECT_EQ(core::readArchiveDirectory(archive(0, {{"ABCDEFGHIJKL", Texts}}, body, 200))[0].name,
              "ABCDEFGHIJKL");
}

TEST(TranslationArchive, AnEntryEndsAtItsMarkerOrAtTheEndOfTheFile) {
    const std::string body = records({"A=B", " X=1", "VORNFINDEFICHIER", "C=D"});
    const std::string file = archive(0, {{"E.US", Texts}}, body);
    EXPECT_EQ(core::readArchiveEntry(file, "E.US"), (std::vector<std::string>{"A=B", " X=1"}));
    // Without a marker the lines run to the end; a record cut short is dropped.
    const std::string open = records({"A=B", " X=1"});
    EXPECT_EQ(core::readArchiveLines(archive(0, {}, open), Texts).size(), 2u);
    // Without its final byte the second record is shorter than its length byte says, so only the
    // first line remains.
    EXPECT_EQ(core::readArchiveLines(archive(0, {}, open).substr(0, Texts + open.size() - 1), Texts).size(),
              1u);
    // An offset past the end of the file gives nothing.
    EXPECT_TRUE(core::readArchiveLines(file, 1u << 30).empty());
    // A marker is compared exactly.
    const std::string lower = records({"vornfindefichier", "A=B"});
    EXPECT_EQ(core::readArchiveLines(archive(0, {}, lower), Texts).size(), 2u);
}
