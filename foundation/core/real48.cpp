#include "foundation/core/real48.h"

#include <cmath>

namespace core {

namespace {
constexpr int Bias = 129;
constexpr int MantissaBits = 39;
constexpr std::uint64_t MantissaMask = (std::uint64_t{1} << MantissaBits) - 1;
} // namespace

double fromReal48(const Real48& bytes) {
    if (bytes[0] == 0) return 0.0;
    std::uint64_t m = 0;
    for (int i = 5; i >= 1; --i)
        m = m << 8 | bytes[static_cast<std::size_t>(i)];
    const bool negative = (m >> MantissaBits) & 1;
    m &= MantissaMask;
    const double magnitude = std::ldexp(static_cast<double>(m | (std::uint64_t{1} << MantissaBits)),
                                        bytes[0] - Bias - MantissaBits);
    return negative ? -magnitude : magnitude;
}

Real48 toReal48(double value) {
    Real48 bytes{};
    if (value == 0.0 || std::isnan(value)) return bytes;
    const bool negative = std::signbit(value);
    int e = 255;
    std::uint64_t m = MantissaMask;
    if (!std::isinf(value)) {
        int exponent = 0;
        // |value| = fraction * 2^exponent with fraction in [0.5, 1): the hidden bit stands for 2^(exponent -
        // 1).
        const double fraction = std::frexp(std::fabs(value), &exponent);
        double scaled = std::nearbyint(std::ldexp(fraction, MantissaBits + 1)); // 2^39 .. 2^40
        e = exponent - 1 + Bias;
        if (scaled >= std::ldexp(1.0, MantissaBits + 1)) { // rounded up to the next power of two
            scaled = std::ldexp(1.0, MantissaBits);
            ++e;
        }
        if (e < 1) return bytes;
        if (e > 255) {
            e = 255;
        } else {
            m = static_cast<std::uint64_t>(scaled) & MantissaMask;
        }
    }
    if (negative) m |= std::uint64_t{1} << MantissaBits;
    bytes[0] = static_cast<std::uint8_t>(e);
    for (std::size_t i = 1; i <= 5; ++i) {
        bytes[i] = static_cast<std::uint8_t>(m & 0xFF);
        m >>= 8;
    }
    return bytes;
}

} // namespace core
