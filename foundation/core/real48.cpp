/*
 * Converts between doubles and 6-byte reals by integer work on their bits, with Parts as the
 * common middle form. Splitting does the rounding and range checks; joining is exact. Decoding
 * unpacks bytes and joins, encoding splits and packs, and rounding splits and joins directly, so
 * it agrees with a trip through the bytes.
 */
#include "foundation/core/real48.h"

#include <bit>

namespace core {

namespace {

constexpr int FractionBits = 39;
constexpr int DoubleFractionBits = 52;
constexpr int DroppedBits = DoubleFractionBits - FractionBits; // 13
constexpr std::uint64_t FractionMask = (std::uint64_t{1} << FractionBits) - 1;
constexpr int Real48Bias = 129;
constexpr int DoubleBias = 1023;

struct Parts {
    bool negative = false;
    int exponent = 0;           // biased by 129; 0 for the value 0
    std::uint64_t fraction = 0; // 39 bits
};

// The double split into the 6-byte real's fields, rounded to nearest, ties to even.
std::optional<Parts> split(double value) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    Parts parts;
    parts.negative = (bits >> 63) != 0;
    const int doubleExponent = static_cast<int>((bits >> DoubleFractionBits) & 0x7FF);
    if (doubleExponent == 0x7FF) return std::nullopt; // NaN or infinity
    if (doubleExponent == 0) return Parts{};          // zero or a subnormal, far below 2^-128
    std::uint64_t fraction = (bits & ((std::uint64_t{1} << DoubleFractionBits) - 1)) >> DroppedBits;
    const std::uint64_t rest = bits & ((std::uint64_t{1} << DroppedBits) - 1);
    constexpr std::uint64_t half = std::uint64_t{1} << (DroppedBits - 1);
    // 1.0 has the double exponent 1023, which becomes 129 here.
    int exponent = doubleExponent - DoubleBias + Real48Bias;
    // The 13 dropped bits are compared with half, 4096. At exactly 4096 an odd fraction 5 goes up
    // to 6, while an even 4 stays.
    if (rest > half || (rest == half && (fraction & 1) != 0)) {
        if (++fraction > FractionMask) { // 1.111…1 rounded up to 2.0
            fraction = 0;
            ++exponent;
        }
    }
    // The range is tested after rounding, since a carry can lift exponent 255 to 256, which no
    // longer fits the byte, or 0 to 1, which does.
    if (exponent > 255) return std::nullopt;
    // The fresh Parts also drops the sign, so a tiny negative value becomes plain 0.
    if (exponent < 1) return Parts{};
    parts.exponent = exponent;
    parts.fraction = fraction;
    return parts;
}

double join(const Parts& parts) {
    // Without this case, exponent 0 would be rebuilt as a magnitude of at least 2^-129.
    if (parts.exponent == 0) return 0.0;
    const std::uint64_t bits =
        (std::uint64_t{parts.negative} << 63) |
        (static_cast<std::uint64_t>(parts.exponent - Real48Bias + DoubleBias) << DoubleFractionBits) |
        (parts.fraction << DroppedBits);
    return std::bit_cast<double>(bits);
}

} // namespace

double fromReal48(const Real48& bytes) {
    Parts parts;
    parts.exponent = bytes[0];
    // Starting at byte 5 puts the most significant byte on top of the 40 bits, which leaves the
    // sign at bit 39 until it is masked off below.
    for (int i = 5; i >= 1; --i)
        parts.fraction = (parts.fraction << 8) | bytes[static_cast<std::size_t>(i)];
    parts.negative = (parts.fraction >> FractionBits) != 0;
    parts.fraction &= FractionMask;
    return join(parts);
}

std::optional<Real48> toReal48(double value) {
    const std::optional<Parts> parts = split(value);
    if (!parts) return std::nullopt;
    Real48 bytes{};
    if (parts->exponent == 0) return bytes;
    bytes[0] = static_cast<std::uint8_t>(parts->exponent);
    // The sign goes back above the fraction: -1.5 has fraction 2^38, so byte 5 becomes 0xC0 and
    // byte 0 is 129.
    std::uint64_t fraction = parts->fraction | (std::uint64_t{parts->negative} << FractionBits);
    for (std::size_t i = 1; i <= 5; ++i, fraction >>= 8)
        bytes[i] = static_cast<std::uint8_t>(fraction & 0xFF);
    return bytes;
}

double roundToReal48(double value) {
    const std::optional<Parts> parts = split(value);
    return parts ? join(*parts) : value;
}

} // namespace core
