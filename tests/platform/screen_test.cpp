/*
 * Checks colour depth, colour conversion and program argument lookups against fixed values,
 * without opening a window.
 */
#include "platform/screen.h"

#include "platform/tcolor.h"

#include <gtest/gtest.h>

TEST(ScreenColorCount, BitsPerPixelGiveTheColourCountWith32CountedAs24) {
    struct Case {
        int bits;
        int colours;
    };
    // The count is 2 to the power of the bits, 8 giving 256, except that 32 gives 2^24.
    for (const Case& c :
         {Case{1, 2}, Case{4, 16}, Case{8, 256}, Case{16, 65536}, Case{24, 16777216}, Case{32, 16777216}}) {
        SCOPED_TRACE(c.bits);
        EXPECT_EQ(ColorCountForDepth(c.bits), c.colours);
    }
}

TEST(Colours, SystemColoursComeFromTheClassicPalette) {
    EXPECT_EQ(ColorToRGB(clHighlight), clNavy);
    EXPECT_EQ(ColorToRGB(clHighlightText), clWhite);
    EXPECT_EQ(ColorToRGB(clBtnFace), clSilver);
    EXPECT_EQ(ColorToRGB(clRed), clRed);
    // Red is the low byte.
    EXPECT_EQ(platform::toQColor(clRed), QColor(255, 0, 0));
    // The top byte 02 is dropped; the rest reads blue 12, green 34, red 56.
    EXPECT_EQ(platform::toQColor(0x02123456), QColor(0x56, 0x34, 0x12));
    EXPECT_EQ(platform::fromQColor(QColor(0x56, 0x34, 0x12)), 0x123456);
}

TEST(ProgramArguments, TestsMayGiveTheirOwn) {
    platform::setProgramArguments({"brevalune", "480"});
    EXPECT_EQ(platform::ParamStr(1), "480");
    // An index past either end gives an empty string.
    EXPECT_EQ(platform::ParamStr(2), "");
    EXPECT_EQ(platform::ParamStr(-1), "");
}
