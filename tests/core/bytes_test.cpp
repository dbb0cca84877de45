/*
 * Checks reading and writing of little-endian integers and of length-prefixed text in fixed-size
 * fields. Reads report success and hand back the value through a parameter, while writes append to
 * one buffer.
 */
#include "foundation/core/bytes.h"

#include <gtest/gtest.h>

TEST(ByteReader, ReadsLittleEndianFieldsAndShortStrings) {
    // The literal is split because a hex escape would swallow the letters a to e as further
    // digits.
    const std::string data("\x01\xFC\xFF\x78\x56\x34\x12\x03"
                           "abcde",
                           13);
    core::ByteReader in{std::string_view(data)};
    std::uint8_t b = 0;
    std::int16_t cube = 0;
    std::uint32_t word = 0;
    std::string text;
    ASSERT_TRUE(in.u8(b) && in.i16le(cube) && in.u32le(word) && in.shortString(5, text));
    EXPECT_EQ(b, 1);
    EXPECT_EQ(cube, -4);
    EXPECT_EQ(word, 0x12345678u);
    EXPECT_EQ(text, "abc");
    // The text field takes all five bytes after its length, though three are kept: 1 + 2 + 4 + 1 +
    // 5 = 13.
    EXPECT_TRUE(in.atEnd());
}

TEST(ByteReader, LengthByteAboveTheFieldSizeIsClamped) {
    const std::string data("\xFF"
                           "abc",
                           4);
    core::ByteReader in{std::string_view(data)};
    std::string text;
    ASSERT_TRUE(in.shortString(3, text));
    EXPECT_EQ(text, "abc");
}

TEST(ByteReader, AReadPastTheEndFailsLeavesTheValueAndStaysFailed) {
    const std::string data("\x01\x02\x03", 3);
    core::ByteReader in{std::string_view(data)};
    std::uint32_t word = 99;
    EXPECT_FALSE(in.u32le(word));
    EXPECT_EQ(word, 99u);
    std::uint8_t b = 0;
    // Three bytes remain, yet this one-byte read fails because the earlier failure sticks.
    EXPECT_FALSE(in.u8(b));
    EXPECT_TRUE(in.failed());
}

TEST(ByteWriter, ShortStringIsCutAndPaddedWithZeros) {
    core::ByteWriter out;
    out.shortString(4, "abcdef");
    out.shortString(4, "x");
    out.i16le(-4);
    // The explicit length keeps the padding zeros: 5 + 5 + 2 = 12.
    EXPECT_EQ(out.data(), std::string("\x04"
                                      "abcd"
                                      "\x01"
                                      "x\0\0\0"
                                      "\xFC\xFF",
                                      12));
}
