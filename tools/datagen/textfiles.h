#pragma once

// The text tables: one UTF-8 source per language, made into the program's scrambled text file.
//
// Source: lines starting with '#' and blank lines are ignored; every other line is
// "<number><TAB><text>", numbers 1..350 at most once each and in ascending order. In the text "@"
// stands for a blank that must survive and "µ" ends a line of a multi-line message; every character
// must exist in Windows-1252. A number without a line is an unused text.
//
// Output: record i (i = 1..350) is the scrambled form of "i " + text, which must fit 255 bytes.

#include "tools/datagen/sourcetext.h"

#include <string>
#include <string_view>
#include <variant>

namespace datagen {

// The text file of a source, or the first problem found in it (named by `file` and line).
std::variant<std::string, SourceError> buildTextFile(std::string_view source, std::string_view file);

} // namespace datagen
