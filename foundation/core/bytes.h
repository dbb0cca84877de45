#pragma once

// Reading and writing the program's little-endian record files through byte buffers. A reader never
// goes past the end of its data: a read that does not fit fails, leaves its output untouched and
// leaves the reader failed, so a caller may check once after a run of reads.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace core {

class ByteReader {
public:
    explicit ByteReader(std::span<const std::byte> data) : m_data(data) {}
    explicit ByteReader(std::string_view data)
        : m_data(reinterpret_cast<const std::byte*>(data.data()), data.size()) {}

    bool u8(std::uint8_t& value);
    bool i8(std::int8_t& value);
    bool u16le(std::uint16_t& value);
    bool i16le(std::int16_t& value);
    bool u32le(std::uint32_t& value);
    bool i32le(std::int32_t& value);
    // A string[n] field: a length byte (clamped to n) and n character bytes.
    bool shortString(std::size_t n, std::string& value);
    // Exactly `count` raw bytes.
    bool bytes(std::size_t count, std::string& value);
    bool skip(std::size_t count);

    std::size_t position() const { return m_position; }
    std::size_t remaining() const { return m_data.size() - m_position; }
    bool atEnd() const { return m_position == m_data.size(); }
    bool failed() const { return m_failed; }

private:
    bool take(std::size_t count, const std::byte*& start);

    std::span<const std::byte> m_data;
    std::size_t m_position = 0;
    bool m_failed = false;
};

class ByteWriter {
public:
    void u8(std::uint8_t value) { m_data.push_back(static_cast<char>(value)); }
    void i8(std::int8_t value) { u8(static_cast<std::uint8_t>(value)); }
    void u16le(std::uint16_t value);
    void i16le(std::int16_t value) { u16le(static_cast<std::uint16_t>(value)); }
    void u32le(std::uint32_t value);
    void i32le(std::int32_t value) { u32le(static_cast<std::uint32_t>(value)); }
    // A string[n] field: the text is cut to n bytes and padded with zeros.
    void shortString(std::size_t n, std::string_view value);
    void bytes(std::string_view value) { m_data.append(value); }
    void zeros(std::size_t count) { m_data.append(count, '\0'); }

    const std::string& data() const { return m_data; }
    std::size_t size() const { return m_data.size(); }

private:
    std::string m_data;
};

} // namespace core
