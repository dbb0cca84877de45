/*
 * Checks the string helpers for cutting, splitting, trimming, searching, number formatting and
 * integer parsing. Positions count from 1, and the long inputs show that SplitString and
 * TrimBlanks limit their results to 255 characters.
 */
#include "foundation/core/strings.h"

#include <gtest/gtest.h>

#include <clocale>

TEST(SubStr, CutsByOneBasedPositionAndNeverReadsPastTheEnd) {
    struct Case {
        const char* text;
        int index, count;
        const char* expected;
    };
    // An index below 1 counts as 1 without shortening the count: index 0 with count 2 gives "ab".
    // The largest int as count would overflow if it were added to the index.
    const Case cases[] = {
        {"abc", 0, 2, "ab"},   {"abc", -5, 1, "a"},
        {"abc", 4, 1, ""},     {"abc", 2, 10, "bc"},
        {"abc", 3, 1, "c"},    {"abc", 1, -1, ""},
        {"abc", 1, 0, ""},     {"", 1, 1, ""},
        {"abc", 100, 100, ""}, {"abc", 1, 2147483647, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.index) + " " + std::to_string(c.count));
        EXPECT_EQ(SubStr(c.text, c.index, c.count), c.expected);
    }
}

TEST(SplitString, HeadIsTheFirstNCharactersAndTailTheRest) {
    std::string head, tail;
    SplitString("abcdef", 2, head, tail);
    EXPECT_EQ(head, "ab");
    EXPECT_EQ(tail, "cdef");
    SplitString("abc", 10, head, tail);
    EXPECT_EQ(head, "abc");
    EXPECT_EQ(tail, "");
    SplitString("x" + std::string(300, 'y'), 1, head, tail);
    EXPECT_EQ(tail.size(), 255u);
}

TEST(Trimming, BlanksOnlyForTheBlankTrimmersAndAllControlsForTrimWhite) {
    EXPECT_EQ(TrimBlanks("  a b  "), "a b");
    // The tab in front stops the trimming at once; at the end only the blank after the tab goes.
    EXPECT_EQ(TrimBlanks("\tab\t "), "\tab\t");
    EXPECT_EQ(TrimBlanks("    "), "");
    EXPECT_EQ(TrimTrailing("ab  "), "ab");
    EXPECT_EQ(TrimLeading("  ab "), "ab ");
    EXPECT_EQ(TrimBlanks(" " + std::string(300, 'z')).size(), 255u);
    EXPECT_EQ(TrimWhite("\r\nword\r\n"), "word");
    EXPECT_EQ(TrimWhite("\x01\x02\t\n "), "");
    EXPECT_EQ(TrimWhite("a"), "a");
}

TEST(FirstNonBlank, FindsTheFirstVisibleCharacterAtOrAfterStart) {
    EXPECT_EQ(FirstNonBlank("  ab", 1), 3);
    // The result is a position in the whole text, not a distance from start. Since positions begin
    // at 1, 0 is free to mean that nothing was found.
    EXPECT_EQ(FirstNonBlank("a  b", 2), 4);
    EXPECT_EQ(FirstNonBlank("   ", 1), 0);
    EXPECT_EQ(FirstNonBlank("ab", 5), 0);
    EXPECT_EQ(FirstNonBlank("", 1), 0);
}

TEST(NumberToText, RightAlignsAndNeverCutsAndIgnoresTheLocale) {
    EXPECT_EQ(IntStr(7, 3), "  7");
    EXPECT_EQ(IntStr(1234, 2), "1234");
    EXPECT_EQ(IntStr(-5, 3), " -5");
    EXPECT_EQ(IntStr(0, 0), "0");
    // French writes a decimal comma, so formatting that followed the locale would give "2,50". The
    // locale belongs to the whole process and is therefore set back at the end.
    std::setlocale(LC_ALL, "fr_FR.UTF-8");
    EXPECT_EQ(RealStr(2.5, 6, 2), "  2.50");
    EXPECT_EQ(RealStr(-0.125, 0, 1), "-0.1");
    // 1e300 has 301 digits before the point, too many for a small fixed buffer.
    EXPECT_EQ(RealStr(1e300, 0, 0).size(), 301u);
    std::setlocale(LC_ALL, "C");
}

TEST(ParseInt, AcceptsOnlyAWholeDecimalNumber) {
    int value = 42;
    EXPECT_TRUE(core::parseInt("-17", value));
    EXPECT_EQ(value, -17);
    // Signs, blanks, trailing letters and numbers beyond the range of int are covered. A refusal
    // must leave the caller's value untouched, hence the 42.
    for (const char* bad : {"", "12x", " 12", "x", "99999999999", "+-1"}) {
        SCOPED_TRACE(bad);
        value = 42;
        EXPECT_FALSE(core::parseInt(bad, value));
        EXPECT_EQ(value, 42);
    }
}
