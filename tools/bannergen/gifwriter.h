#pragma once

// A small GIF writer: frames of palette indexes written as a GIF89a, animated when there are several.
// The pixel data is LZW-coded without building a dictionary (a clear code before the code width would
// grow), which every decoder reads; the files are larger than a full coder's but need no table.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace bannergen {

struct GifFrame {
    std::vector<std::uint8_t> pixels; // width x height indexes, row by row
    int delayMs = 0;                  // how long the frame is shown; the file keeps hundredths
};

struct GifPicture {
    int width = 0;
    int height = 0;
    std::vector<std::array<std::uint8_t, 3>> palette; // 2..256 colours
    std::vector<GifFrame> frames;
    bool loop = true; // an animation starts over (the NETSCAPE2.0 extension)
};

// The GIF file's bytes.
std::string writeGif(const GifPicture& picture);

} // namespace bannergen
