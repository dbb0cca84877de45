#include "tools/datagen/sourcetext.h"

#include "foundation/core/codepage.h"

#include <cstdio>

namespace datagen {

namespace {

// The next code point of `text` from `at`, moving `at` past it; nothing on a malformed sequence.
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
        const auto next = static_cast<unsigned char>(text[at++]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        value = value << 6 | (next & 0x3F);
    }
    constexpr char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    if (value < smallest[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    return value;
}

std::string codePointName(char32_t c) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    return name;
}

} // namespace

std::vector<SourceLine> splitLines(std::string_view source) {
    std::vector<SourceLine> lines;
    int number = 0;
    std::size_t start = 0;
    while (start < source.size()) {
        std::size_t end = source.find('\n', start);
        if (end == std::string_view::npos) end = source.size();
        std::string text(source.substr(start, end - start));
        if (!text.empty() && text.back() == '\r') text.pop_back();
        lines.push_back({++number, std::move(text)});
        start = end + 1;
    }
    return lines;
}

bool isIgnorable(std::string_view line) {
    if (!line.empty() && line[0] == '#') return true;
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

std::optional<std::string> toCp1252(std::string_view utf8, std::string& reason) {
    std::string bytes;
    std::size_t at = 0;
    while (at < utf8.size()) {
        const auto c = nextCodePoint(utf8, at);
        if (!c) {
            reason = "not valid UTF-8";
            return std::nullopt;
        }
        if (*c < 0x20 || *c == 0x7F || (*c >= 0x80 && *c < 0xA0)) {
            reason = "control character " + codePointName(*c);
            return std::nullopt;
        }
        const auto byte = core::cp1252Byte(*c);
        if (!byte) {
            reason = "character " + codePointName(*c) + " is not in Windows-1252";
            return std::nullopt;
        }
        bytes += static_cast<char>(*byte);
    }
    return bytes;
}

std::string located(std::string_view file, int line, std::string_view message) {
    return std::string(file) + ":" + std::to_string(line) + ": " + std::string(message);
}

} // namespace datagen
