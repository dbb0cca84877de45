#pragma once

// Reading the generator's UTF-8 sources: lines, and characters turned into the program's single-byte
// character set with a precise reason when one does not fit.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace datagen {

// A problem in a source, reported as "file:line: message" and failing the build.
struct SourceError {
    std::string message;
};

struct SourceLine {
    int number = 0; // 1-based
    std::string text;
};

// The lines of a source, without their line ends.
std::vector<SourceLine> splitLines(std::string_view source);

// A comment ('#' first) or a line of nothing but blanks.
bool isIgnorable(std::string_view line);

// The text in Windows-1252; the reason when it is not valid UTF-8 or holds a character the code page
// lacks or a control character.
std::optional<std::string> toCp1252(std::string_view utf8, std::string& reason);

std::string located(std::string_view file, int line, std::string_view message);

} // namespace datagen
