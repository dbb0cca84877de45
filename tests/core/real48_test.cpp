#include "foundation/core/real48.h"

#include "foundation/core/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

core::Real48 bytesOf(std::initializer_list<int> values) {
    core::Real48 bytes{};
    std::size_t i = 0;
    for (const int v : values)
        bytes[i++] = static_cast<std::uint8_t>(v);
    return bytes;
}

} // namespace

// Values worked out by hand from the layout: 1.0 = 2^0 (e = 129, m = 0); 0.5 = e 128; -2.5 = -1.25 x 2^1
// (e = 130, m = 0.25 x 2^39 = 0x20_0000_0000, sign set); the profile reals as the profile tables give them.
TEST(Real48, KnownValuesBothWays) {
    struct Case {
        double value;
        core::Real48 bytes;
    } cases[] = {
        {1.0, bytesOf({0x81, 0, 0, 0, 0, 0})},
        {0.5, bytesOf({0x80, 0, 0, 0, 0, 0})},
        {-2.5, bytesOf({0x82, 0, 0, 0, 0, 0xA0})},
        {3.0, bytesOf({0x82, 0, 0, 0, 0, 0x40})},
        {0.35, bytesOf({0x7F, 0x33, 0x33, 0x33, 0x33, 0x33})},
        {0.19, bytesOf({0x7E, 0xF6, 0x28, 0x5C, 0x8F, 0x42})},
        {0.29, bytesOf({0x7F, 0xAE, 0x47, 0xE1, 0x7A, 0x14})},
        {0.78, bytesOf({0x80, 0xE1, 0x7A, 0x14, 0xAE, 0x47})},
        {0.52, bytesOf({0x80, 0xEC, 0x51, 0xB8, 0x1E, 0x05})},
        {0.58, bytesOf({0x80, 0xAE, 0x47, 0xE1, 0x7A, 0x14})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(core::toReal48(c.value), c.bytes);
        EXPECT_NEAR(core::fromReal48(c.bytes), c.value, std::abs(c.value) * 1e-11);
    }
}

TEST(Real48, ZeroIsAnExponentOfZeroWhateverTheMantissa) {
    EXPECT_EQ(core::toReal48(0.0), core::Real48{});
    EXPECT_EQ(core::toReal48(-0.0), core::Real48{});
    EXPECT_EQ(core::fromReal48(bytesOf({0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})), 0.0);
    EXPECT_EQ(core::toReal48(std::numeric_limits<double>::quiet_NaN()), core::Real48{});
}

TEST(Real48, EveryStoredValueReadsExactlyAndWritesBackToItsBytes) {
    RandomGenerator random(2024);
    for (int i = 0; i < 20000; ++i) {
        core::Real48 bytes{};
        bytes[0] = static_cast<std::uint8_t>(1 + random.below(255));
        for (std::size_t b = 1; b < 6; ++b)
            bytes[b] = static_cast<std::uint8_t>(random.below(256));
        ASSERT_EQ(core::toReal48(core::fromReal48(bytes)), bytes) << i;
    }
    const core::Real48 tiny = bytesOf({0x16, 0x26, 0x07, 0x92, 0xB8, 0x00});
    EXPECT_NEAR(core::fromReal48(tiny), 6.2e-33, 0.1e-33);
    EXPECT_EQ(core::toReal48(core::fromReal48(tiny)), tiny);
}

TEST(Real48, RoundsToNearestAndCarriesIntoTheExponent) {
    // 1 + 2^-40 lies halfway between 1 and the next real: ties go to the even mantissa, 1.
    EXPECT_EQ(core::toReal48(1.0 + std::ldexp(1.0, -40)), bytesOf({0x81, 0, 0, 0, 0, 0}));
    // Just below 2, closer to 2 than to the largest real below it: rounds up to 2 (e = 130).
    EXPECT_EQ(core::toReal48(2.0 - std::ldexp(1.0, -45)), bytesOf({0x82, 0, 0, 0, 0, 0}));
}

TEST(Real48, OutOfRangeValuesSaturateOrVanish) {
    const core::Real48 largest = bytesOf({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
    EXPECT_EQ(core::toReal48(1e300), largest);
    EXPECT_EQ(core::toReal48(std::numeric_limits<double>::infinity()), largest);
    core::Real48 negative = largest;
    negative[5] = 0xFF;
    EXPECT_EQ(core::toReal48(-1e300), negative);
    EXPECT_EQ(core::toReal48(1e-300), core::Real48{});
    // The smallest magnitude, 2^-128, is kept.
    EXPECT_EQ(core::toReal48(std::ldexp(1.0, -128)), bytesOf({1, 0, 0, 0, 0, 0}));
}
