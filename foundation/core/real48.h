#pragma once

// The 6-byte real of the program's stored evaluations, tunables and ratings. Layout, byte by byte as
// stored:
//   byte 0      exponent e, biased by 129; e = 0 means the value 0 whatever the other bytes hold
//   bytes 1..5  the 39-bit fraction f, least significant byte first (byte 5 holds bits 32..38)
//   byte 5 bit 7  the sign
// value = (-1)^sign * (1 + f / 2^39) * 2^(e - 129), so magnitudes run from 2^-128 to just under 2^127.
// Every such value is exactly a double (40 significant bits, exponent well inside the double's range).

#include <array>
#include <cstdint>
#include <optional>

namespace core {

using Real48 = std::array<std::uint8_t, 6>;

// The value of six stored bytes; exact.
double fromReal48(const Real48& bytes);

// The nearest 6-byte real (ties to the even fraction). Magnitudes below 2^-128 become 0; nothing for
// NaN, infinities and magnitudes that round to 2^127 or beyond.
std::optional<Real48> toReal48(double value);

// The value as the 6-byte real would hold it: fromReal48(toReal48(value)), computed without the bytes.
// A value outside the format's range comes back unchanged.
double roundToReal48(double value);

} // namespace core
