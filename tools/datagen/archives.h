#pragma once

// The translation archives: one folder of UTF-8 sources per language, one source per window entry,
// named as the entry (for example "Main.US", at most 12 characters), made into the program's archive.
//
// Source: lines starting with '#' and blank lines are ignored. A component line "Name=Class" (no
// leading blank) selects a component of the window; a property line " Prop=Value" (one leading
// blank) sets one of its texts, "List" and "Sections" lines as "index:text" and "index:width". In a
// value "\n" is a line feed, "\r" a carriage return and "\\" a backslash. Every character must exist
// in Windows-1252, and a line must fit 255 characters.

#include "tools/datagen/sourcetext.h"

#include <string>
#include <variant>
#include <vector>

namespace datagen {

struct EntrySource {
    std::string name;   // the entry name, the source's file name
    std::string source; // its UTF-8 text
};

// The archive of the entries (in any order; the archive lists them by name), or the first problem.
std::variant<std::string, SourceError> buildArchive(std::vector<EntrySource> entries,
                                                    std::string_view folder);

} // namespace datagen
