#pragma once

// The program's single-byte character set, Windows-1252, as Unicode code points. The five bytes the
// code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 control characters of
// the same number, so every byte has a code point and back.
//
// Three kinds of text meet in the program, and each crossing has one routine:
//   - program text: std::string of Windows-1252 bytes, everything below the widgets (the data files,
//     the wire, the text table, messages built by the code);
//   - source text: a literal written in the program's sources, which are UTF-8; `sourceText` turns it
//     into program text, so "être" is the four bytes the data files would hold;
//   - widget text: QString, reached only through platform::toUi and platform::fromUi (cp1252.h).
// The console and the file system speak UTF-8: `utf8Text` turns program text into it.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// Code points of the bytes 0x80..0x9F; the rest of the code page equals Latin-1.
inline constexpr std::array<char16_t, 32> Cp1252HighRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char32_t cp1252CodePoint(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? Cp1252HighRange[byte - 0x80] : char32_t(byte);
}

// The byte of a code point, nothing for one the code page lacks.
constexpr std::optional<unsigned char> cp1252Byte(char32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<unsigned char>(codePoint);
    for (std::size_t i = 0; i < Cp1252HighRange.size(); ++i)
        if (Cp1252HighRange[i] == codePoint) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

static_assert(cp1252CodePoint(0x80) == 0x20AC && cp1252Byte(0x0153) == 0x9C);

// UTF-8 as Windows-1252; nothing, with the reason when asked for, when the text is not valid UTF-8
// or holds a character the code page lacks.
std::optional<std::string> cp1252FromUtf8(std::string_view utf8, std::string* reason = nullptr);

// A literal of the sources as program text. Our literals are written in Windows-1252's repertoire;
// a character outside it would be a fault of ours and becomes '?'.
std::string sourceText(std::string_view utf8);

// Program text as UTF-8, for the console and the file system.
std::string utf8Text(std::string_view bytes);

// Upper case in Windows-1252: the ASCII letters and the accented letters that have a capital in the
// code page, for names compared or sorted the way players read them.
constexpr char cp1252Upper(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'a' && byte <= 'z') || (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7))
        return static_cast<char>(byte - 32);
    if (byte == 0x9A || byte == 0x9C || byte == 0x9E) return static_cast<char>(byte - 16); // š œ ž
    if (byte == 0xFF) return static_cast<char>(0x9F);                                      // ÿ
    return c;
}
static_assert(cp1252Upper('\xE9') == '\xC9' && cp1252Upper('\xF7') == '\xF7');
std::string cp1252Uppercased(std::string_view text);
bool equalsIgnoringCp1252Case(std::string_view a, std::string_view b);

} // namespace core
