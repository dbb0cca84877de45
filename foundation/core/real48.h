#pragma once

// The 6-byte real of the program's record files (computer profiles, game files).
//
//   byte 0      exponent e, biased by 129; e = 0 is the value 0 whatever the other bytes hold
//   bytes 1..5  39-bit mantissa m, little-endian, in the low 39 bits
//   byte 5 bit 7  sign
//   value = (-1)^sign * (1 + m / 2^39) * 2^(e - 129)
//
// Every 6-byte real is exactly a double (40 significant bits, exponents -128 .. 126), so reading is
// exact, and writing a value that was read gives the same bytes back.

#include <array>
#include <cstdint>

namespace core {

using Real48 = std::array<std::uint8_t, 6>;

double fromReal48(const Real48& bytes);
// The nearest 6-byte real (ties to even). Zero, NaN and values below the smallest magnitude give
// zero; values above the largest magnitude give the largest one with their sign.
Real48 toReal48(double value);

} // namespace core
