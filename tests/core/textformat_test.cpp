/*
 * Checks core::formatText, which puts ready-made strings in place of printf-like conversions, and
 * core::fixedDecimals, which turns a number into text with a decimal point. The values are already
 * text, so width and precision in a conversion have no effect on them: "%5.1f" with "x" gives just
 * "x".
 */
#include "foundation/core/textformat.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatText, EachConversionTakesTheNextValue) {
    struct Case {
        const char* text;
        std::initializer_list<std::string> values;
        const char* expected;
    };
    const Case cases[] = {
        {"(points at stake: %d)", {"8"}, "(points at stake: 8)"},
        {"Response time for %s: %.2f s", {"bob", "0.25"}, "Response time for bob: 0.25 s"},
        {"100%% sure, %5.1f", {"x"}, "100% sure, x"},
        {"%d and %d", {"1"}, "1 and "}, // a conversion without a value is dropped
        {"no place holder", {"1"}, "no place holder"},
        {"ends in %", {}, "ends in %"},
        {"ends in %.2", {"1"}, "ends in %.2"}, // an unfinished conversion stays as written
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(core::formatText(c.text, c.values), c.expected);
    }
}

TEST(FormatText, DecimalsUseAPointWhateverTheLocale) {
    EXPECT_EQ(core::fixedDecimals(0.25, 2), "0.25");
    EXPECT_EQ(core::fixedDecimals(1.005, 1), "1.0");
    // The last digit kept is rounded, not cut: .5678 becomes .57.
    EXPECT_EQ(core::fixedDecimals(1234.5678, 2), "1234.57");
}

} // namespace
