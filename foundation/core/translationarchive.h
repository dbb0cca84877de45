#pragma once

// The translation archive: the translated texts of every window, one entry per window, little-endian:
//
//   offset  size
//    0      6     not interpreted
//    6      2     signed: number of directory entries in use minus 1
//    8      3417  directory: 201 entries of 17 bytes: name length (0..12), 12 name bytes, u32 offset
//                 in the file of the entry's first record
//   3425    ...   entry texts: records of a length byte and that many bytes scrambled with the
//                 translation key (escaping on); each record is one line, and an entry ends at the
//                 line "VORNFINDEFICHIER" or at the end of the file.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core {

inline constexpr std::size_t ArchiveHeaderSize = 8;
inline constexpr std::size_t ArchiveDirectoryEntries = 201;
inline constexpr std::size_t ArchiveDirectoryEntrySize = 17;
inline constexpr std::size_t ArchiveEntryNameMax = 12;
inline constexpr std::size_t ArchiveTextsOffset =
    ArchiveHeaderSize + ArchiveDirectoryEntries * ArchiveDirectoryEntrySize;
inline constexpr std::string_view ArchiveEndMarker = "VORNFINDEFICHIER";

struct ArchiveEntry {
    std::string name;
    std::uint32_t offset = 0;
};

// The directory entries in use, in directory order; empty when the file is shorter than its header
// and directory. Name lengths above 12 are taken as 12.
std::vector<ArchiveEntry> readArchiveDirectory(std::string_view file);

// The unscrambled lines of one entry starting at `offset`, up to its end marker or the end of the file.
std::vector<std::string> readArchiveLines(std::string_view file, std::uint32_t offset);

// The lines of every entry named `name` (ignoring ASCII case), in directory order.
std::vector<std::string> readArchiveEntry(std::string_view file, std::string_view name);

} // namespace core
