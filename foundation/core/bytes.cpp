/*
 * Decodes and encodes integers byte by byte, low byte first, so the result does not depend on the
 * machine's byte order. Every read goes through take, which checks the room, hands out a pointer
 * and moves the position. Once it has failed, later reads fail too, even ones that would fit.
 * Signed reads convert the bits of the unsigned ones.
 */
#include "foundation/core/bytes.h"

#include <algorithm>

namespace core {

bool ByteReader::take(std::size_t count, const std::byte*& start) {
    // Comparing with remaining() avoids adding count to the position, which could overflow. A
    // failed take leaves the position where it was.
    if (m_failed || count > remaining()) {
        m_failed = true;
        return false;
    }
    start = m_data.data() + m_position;
    m_position += count;
    return true;
}

bool ByteReader::u8(std::uint8_t& value) {
    const std::byte* p = nullptr;
    if (!take(1, p)) return false;
    value = static_cast<std::uint8_t>(p[0]);
    return true;
}

bool ByteReader::i8(std::int8_t& value) {
    std::uint8_t raw = 0;
    if (!u8(raw)) return false;
    value = static_cast<std::int8_t>(raw);
    return true;
}

bool ByteReader::u16le(std::uint16_t& value) {
    const std::byte* p = nullptr;
    if (!take(2, p)) return false;
    value =
        static_cast<std::uint16_t>(std::to_integer<unsigned>(p[0]) | std::to_integer<unsigned>(p[1]) << 8);
    return true;
}

bool ByteReader::i16le(std::int16_t& value) {
    std::uint16_t raw = 0;
    if (!u16le(raw)) return false;
    value = static_cast<std::int16_t>(raw);
    return true;
}

bool ByteReader::u32le(std::uint32_t& value) {
    const std::byte* p = nullptr;
    if (!take(4, p)) return false;
    // Each byte is widened to 32 unsigned bits first, since shifting an int by 24 could reach its
    // sign bit. The bytes 78 56 34 12 give 0x12345678.
    value = std::to_integer<std::uint32_t>(p[0]) | std::to_integer<std::uint32_t>(p[1]) << 8 |
            std::to_integer<std::uint32_t>(p[2]) << 16 | std::to_integer<std::uint32_t>(p[3]) << 24;
    return true;
}

bool ByteReader::i32le(std::int32_t& value) {
    std::uint32_t raw = 0;
    if (!u32le(raw)) return false;
    value = static_cast<std::int32_t>(raw);
    return true;
}

bool ByteReader::shortString(std::size_t n, std::string& value) {
    const std::byte* p = nullptr;
    if (!take(n + 1, p)) return false;
    // All n + 1 bytes are already consumed, so a short text does not shift the next field. With n
    // = 5, a length byte of 9 gives 5 characters.
    const std::size_t length = std::min<std::size_t>(std::to_integer<std::size_t>(p[0]), n);
    value.assign(reinterpret_cast<const char*>(p + 1), length);
    return true;
}

bool ByteReader::bytes(std::size_t count, std::string& value) {
    const std::byte* p = nullptr;
    if (!take(count, p)) return false;
    value.assign(reinterpret_cast<const char*>(p), count);
    return true;
}

bool ByteReader::skip(std::size_t count) {
    const std::byte* p = nullptr;
    return take(count, p);
}

void ByteWriter::u16le(std::uint16_t value) {
    u8(static_cast<std::uint8_t>(value));
    u8(static_cast<std::uint8_t>(value >> 8));
}

void ByteWriter::u32le(std::uint32_t value) {
    u16le(static_cast<std::uint16_t>(value));
    u16le(static_cast<std::uint16_t>(value >> 16));
}

void ByteWriter::shortString(std::size_t n, std::string_view value) {
    // With n = 4, "ab" becomes 02 61 62 00 00.
    const std::size_t length = std::min(n, value.size());
    u8(static_cast<std::uint8_t>(std::min<std::size_t>(length, 255)));
    m_data.append(value.substr(0, length));
    zeros(n - length);
}

} // namespace core
