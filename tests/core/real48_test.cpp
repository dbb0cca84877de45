#include "foundation/core/real48.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using core::Real48;

// Worked out from the layout: exponent byte (bias 129), then the 39-bit fraction low byte first with
// the sign in the top bit of the last byte.
TEST(Real48, HandWorkedBytes) {
    struct Case {
        double value;
        Real48 bytes;
    };
    const std::vector<Case> cases = {
        {1.0, {0x81, 0, 0, 0, 0, 0}},
        {-1.0, {0x81, 0, 0, 0, 0, 0x80}},
        {0.5, {0x80, 0, 0, 0, 0, 0}},
        {-0.5, {0x80, 0, 0, 0, 0, 0x80}},
        {3.0, {0x82, 0, 0, 0, 0, 0x40}},   // 1.5 x 2
        {10.0, {0x84, 0, 0, 0, 0, 0x20}},  // 1.25 x 8
        {100.0, {0x87, 0, 0, 0, 0, 0x48}}, // 1.5625 x 64
        // 0.1 = 1.6 x 2^-4; 0.6 x 2^39 = 329853488332.8 rounds up to 0x4CCCCCCCCD.
        {0.1, {0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}},
        // 0.45 = 1.8 x 2^-2; 0.8 x 2^39 = 439804651110.4 rounds down to 0x6666666666.
        {0.45, {0x7F, 0x66, 0x66, 0x66, 0x66, 0x66}},
        {0.0, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const std::optional<Real48> bytes = core::toReal48(c.value);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(*bytes, c.bytes);
        EXPECT_EQ(core::fromReal48(c.bytes), core::roundToReal48(c.value));
    }
    // (2^39 + fraction) x 2^-39 x 2^-4, exactly.
    EXPECT_EQ(core::fromReal48({0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}),
              std::ldexp(0x8000000000 + 0x4CCCCCCCCD, -43));
}

TEST(Real48, TheEndsOfTheRange) {
    EXPECT_EQ(core::fromReal48({1, 0, 0, 0, 0, 0}), std::ldexp(1.0, -128));
    EXPECT_EQ(core::fromReal48({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}),
              std::ldexp(2.0 - std::ldexp(1.0, -39), 126));
    // An exponent of 0 is zero whatever the fraction says.
    EXPECT_EQ(core::fromReal48({0, 0x12, 0x34, 0, 0, 0x80}), 0.0);
    EXPECT_EQ(*core::toReal48(std::ldexp(1.0, -129)), (Real48{0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(core::toReal48(std::ldexp(1.0, 127)));
    // Just below 2^127 rounds up to it, which the format cannot hold.
    EXPECT_FALSE(core::toReal48(std::ldexp(2.0 - std::ldexp(1.0, -45), 126)));
    EXPECT_FALSE(core::toReal48(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(core::toReal48(-std::numeric_limits<double>::infinity()));
}

TEST(Real48, RoundsToNearestWithTiesToEven) {
    const double one = 1.0;
    const double ulp = std::ldexp(1.0, -39);
    EXPECT_EQ(core::roundToReal48(one + ulp / 2), one);                  // tie, even fraction kept
    EXPECT_EQ(core::roundToReal48(one + 3 * ulp / 2), one + 2 * ulp);    // tie, rounds to the even one
    EXPECT_EQ(core::roundToReal48(one + ulp / 2 + ulp / 64), one + ulp); // past the tie
    EXPECT_EQ(core::roundToReal48(2.0 - ulp / 4), 2.0);                  // carries into the exponent
    EXPECT_EQ(*core::toReal48(2.0 - ulp / 4), (Real48{0x82, 0, 0, 0, 0, 0}));
}

TEST(Real48, EveryStoredValueSurvivesTheRoundTrip) {
    std::mt19937_64 rng(48);
    for (int trial = 0; trial < 20000; ++trial) {
        Real48 bytes;
        const std::uint64_t random = rng();
        for (std::size_t i = 0; i < 6; ++i)
            bytes[i] = static_cast<std::uint8_t>(random >> (8 * i));
        if (bytes[0] == 0) bytes = {0, 0, 0, 0, 0, 0}; // zero has one spelling when written
        const double value = core::fromReal48(bytes);
        const std::optional<Real48> back = core::toReal48(value);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, bytes);
        EXPECT_EQ(core::roundToReal48(value), value);
    }
}
