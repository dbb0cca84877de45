#pragma once

// A theme's bitmap archive `DATA/B<n>.dat`, read record by record: seven records one after another,
// each a 32-bit little-endian byte count followed by that many bytes holding a complete BMP file.
// 0 the title picture, 1 the empty board, 2 dice, markers, pips, painted buttons, frame skin and panel
// picture, 3 the cup, 4 the cube faces, 5 the checkers and tray slices, 6 the masks.

#include "foundation/sprites.h"

#include <optional>
#include <string>

inline constexpr int ThemeBitmapCount = 7;

class ThemeArchive {
public:
    // False when the file cannot be read; the archive is then closed.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return m_open; }

    // The next record into the bitmap; a reason when the archive is closed, the record is cut short or
    // too large, or its bytes are not a BMP file (the bitmap is then left as it was).
    std::optional<std::string> readBitmap(TMyBitmap& bitmap);
    // Records read so far.
    int position() const { return m_records; }

private:
    std::string m_data;
    std::size_t m_offset = 0;
    int m_records = 0;
    bool m_open = false;
};
