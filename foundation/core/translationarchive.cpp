/*
 * Finds a window's texts in an archive held in memory: the directory gives an offset for each
 * matching name, and the records from there on are unscrambled into lines. Nothing is kept between
 * calls, so each lookup reads the directory again.
 */
#include "foundation/core/translationarchive.h"

#include "foundation/core/bytes.h"
#include "foundation/core/cipher.h"
#include "foundation/core/strings.h"

#include <algorithm>

namespace core {

std::vector<ArchiveEntry> readArchiveDirectory(std::string_view file) {
    std::vector<ArchiveEntry> entries;
    if (file.size() < ArchiveTextsOffset) return entries;
    ByteReader in(file);
    std::int16_t last = 0;
    in.skip(6);
    in.i16le(last);
    // The file stores the last index: 4 gives 5 entries, -1 gives none. The cap of 201 keeps the
    // loop inside the directory, whose presence the size check has settled.
    const int count = std::min<int>(last + 1, static_cast<int>(ArchiveDirectoryEntries));
    for (int i = 0; i < count; ++i) {
        ArchiveEntry entry;
        in.shortString(ArchiveEntryNameMax, entry.name);
        in.u32le(entry.offset);
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<std::string> readArchiveLines(std::string_view file, std::uint32_t offset) {
    std::vector<std::string> lines;
    if (offset >= file.size()) return lines;
    ByteReader in(file.substr(offset));
    std::uint8_t length = 0;
    std::string record;
    while (in.u8(length)) {
        if (!in.bytes(length, record)) break;
        std::string line = unscramble(record, TranslationKey, true, 255);
        // The marker can only be recognised once unscrambled, and is not returned as a line.
        if (line == ArchiveEndMarker) break;
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<std::string> readArchiveEntry(std::string_view file, std::string_view name) {
    std::vector<std::string> lines;
    for (const ArchiveEntry& entry : readArchiveDirectory(file)) {
        if (!equalsIgnoringAsciiCase(entry.name, name)) continue;
        std::vector<std::string> more = readArchiveLines(file, entry.offset);
        lines.insert(lines.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    return lines;
}

} // namespace core
