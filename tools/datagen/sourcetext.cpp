/*
 * Cuts a source into numbered lines and converts their text to Windows-1252, handing back a reason
 * in words when that fails. Numbers count ignorable lines too, so the places that located prints
 * match the source.
 */
#include "tools/datagen/sourcetext.h"

#include "foundation/core/codepage.h"

#include <cstdio>

namespace datagen {

namespace {

std::string codePointName(unsigned char c) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(core::cp1252CodePoint(c)));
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
        // Steps over the line feed; a source that ends in one yields no extra empty line, while
        // "a\n\nb" yields three lines.
        start = end + 1;
    }
    return lines;
}

bool isIgnorable(std::string_view line) {
    if (!line.empty() && line[0] == '#') return true;
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

std::optional<std::string> toCp1252(std::string_view utf8, std::string& reason) {
    auto bytes = core::cp1252FromUtf8(utf8, &reason);
    if (!bytes) return std::nullopt;
    for (const char c : *bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Tabs are refused with the other control characters. From 0x80 up the code point decides:
        // 0x80 is the euro sign, U+20AC, and passes, while a byte standing for a code point below
        // 0xA0 does not.
        if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && core::cp1252CodePoint(byte) < 0xA0)) {
            reason = "control character " + codePointName(byte);
            return std::nullopt;
        }
    }
    return bytes;
}

std::string located(std::string_view file, int line, std::string_view message) {
    return std::string(file) + ":" + std::to_string(line) + ": " + std::string(message);
}

} // namespace datagen
