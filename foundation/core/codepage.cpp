/*
 * Converts between UTF-8 and Windows-1252 one character at a time, and uppercases or compares
 * Windows-1252 text. Both readers of UTF-8 loop over nextCodePoint, which moves at least one byte
 * even on failure, so they always finish. cp1252FromUtf8 gives up at the first bad character and
 * can report why, while sourceText asserts and otherwise puts in '?'.
 */
#include "foundation/core/codepage.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

namespace core {

namespace {

// The next code point of `text` from `at`, moving `at` past it; nothing on a malformed sequence
// (a stray continuation byte, a truncated, overlong or surrogate sequence).
std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80) return lead;
    int extra = 0;
    char32_t value = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        value = lead & 0x07;
    } else {
        return std::nullopt;
    }
    for (int i = 0; i < extra; ++i) {
        if (at >= text.size()) return std::nullopt;
        const auto next = static_cast<unsigned char>(text[at]);
        // The offending byte is not consumed, so a caller can resume at it: C3 41 fails once, then
        // gives 'A'.
        if ((next & 0xC0) != 0x80) return std::nullopt;
        ++at;
        // For C3 A9 the lead leaves 3, and 3 << 6 | 0x29 gives 0xE9.
        value = value << 6 | (next & 0x3F);
    }
    // The least value that needs each length, indexed by the number of continuation bytes. C0 80
    // decodes to 0, below 0x80, and is refused as overlong.
    constexpr char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    if (value < smallest[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    return value;
}

// Three bytes are enough here, since Windows-1252 has no character above U+FFFF. 0xE9 becomes C3
// A9, and 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::optional<std::string> cp1252FromUtf8(std::string_view utf8, std::string* reason) {
    std::string bytes;
    bytes.reserve(utf8.size());
    std::size_t at = 0;
    while (at < utf8.size()) {
        const auto c = nextCodePoint(utf8, at);
        if (!c) {
            if (reason) *reason = "not valid UTF-8";
            return std::nullopt;
        }
        const auto byte = cp1252Byte(*c);
        if (!byte) {
            if (reason) {
                char name[16];
                std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(*c));
                *reason = std::string("character ") + name + " is not in Windows-1252";
            }
            return std::nullopt;
        }
        bytes += static_cast<char>(*byte);
    }
    return bytes;
}

std::string sourceText(std::string_view utf8) {
    std::string bytes;
    bytes.reserve(utf8.size());
    std::size_t at = 0;
    while (at < utf8.size()) {
        const auto c = nextCodePoint(utf8, at);
        const auto byte = c ? cp1252Byte(*c) : std::nullopt;
        assert(byte && "a source text outside Windows-1252");
        // This fallback counts when NDEBUG removes the assert.
        bytes += static_cast<char>(byte.value_or('?'));
    }
    return bytes;
}

std::string utf8Text(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes)
        appendUtf8(out, cp1252CodePoint(static_cast<unsigned char>(c)));
    return out;
}

std::string cp1252Uppercased(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        c = cp1252Upper(c);
    return upper;
}

bool equalsIgnoringCp1252Case(std::string_view a, std::string_view b) {
    // Sizes are compared first because std::equal reads b for as long as a lasts.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return cp1252Upper(x) == cp1252Upper(y);
           });
}

} // namespace core
