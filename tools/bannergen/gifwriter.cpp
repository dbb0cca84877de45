/*
 * Writes the header and the shared colour table, then the loop extension when it applies, then
 * each frame as a control block, an image descriptor and LZW data. Each frame covers the full
 * picture and gets its own code stream, so no coding state passes from one frame to the next. The
 * palette size settles the code width, which then stays fixed for the whole file.
 */
#include "tools/bannergen/gifwriter.h"

#include <algorithm>

namespace bannergen {

namespace {

void put16(std::string& out, int value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

// Codes packed least significant bit first, then cut into sub-blocks of at most 255 bytes.
class CodeStream {
public:
    void put(unsigned code, int width) {
        // Fewer than 8 bits are left over between calls, so a new code always fits. With 4-bit
        // codes, 8 and then 3 give the byte 0x38.
        m_bits |= static_cast<std::uint64_t>(code) << m_count;
        m_count += width;
        while (m_count >= 8) {
            m_bytes += static_cast<char>(m_bits & 0xFF);
            m_bits >>= 8;
            m_count -= 8;
        }
    }
    std::string blocks() {
        // The last byte is filled up with zero bits, so this comes after the final code.
        if (m_count > 0) m_bytes += static_cast<char>(m_bits & 0xFF);
        std::string out;
        for (std::size_t at = 0; at < m_bytes.size(); at += 255) {
            const std::size_t count = std::min<std::size_t>(255, m_bytes.size() - at);
            out += static_cast<char>(count);
            out.append(m_bytes, at, count);
        }
        // A block of length zero ends the image data.
        out += '\0';
        return out;
    }

private:
    std::uint64_t m_bits = 0;
    int m_count = 0;
    std::string m_bytes;
};

// The smallest power of two that holds the colours: 5 to 8 colours give 3 bits, 9 give 4.
int paletteBits(std::size_t colours) {
    int bits = 1;
    while ((std::size_t{1} << bits) < colours)
        ++bits;
    return bits;
}

} // namespace

std::string writeGif(const GifPicture& picture) {
    const int bits = paletteBits(std::max<std::size_t>(picture.palette.size(), 2));
    const std::size_t tableSize = std::size_t{1} << bits;
    std::string out = "GIF89a";
    put16(out, picture.width);
    put16(out, picture.height);
    // The top bit announces the colour table, and both fields hold the bits less one: 3 bits give
    // 0xA2.
    out += static_cast<char>(0x80 | ((bits - 1) << 4) | (bits - 1));
    // Zero bytes are added as characters because a string literal would end at them.
    out += '\0'; // background colour
    out += '\0'; // aspect ratio
    for (std::size_t n = 0; n < tableSize; ++n) {
        const std::array<std::uint8_t, 3> colour =
            n < picture.palette.size() ? picture.palette[n] : std::array<std::uint8_t, 3>{};
        out.append(reinterpret_cast<const char*>(colour.data()), 3);
    }
    if (picture.frames.size() > 1 && picture.loop) {
        out += "\x21\xFF\x0BNETSCAPE2.0\x03\x01";
        // A repeat count of 0 means forever.
        put16(out, 0);
        out += '\0';
    }
    const int minCodeSize = std::max(bits, 2);
    const unsigned clear = 1u << minCodeSize;
    // One bit wider than the pixels, to make room for the clear and end codes.
    const int width = minCodeSize + 1;
    // Literals after a clear code that add a dictionary entry each without the width growing.
    const int run = static_cast<int>(clear) - 2;
    for (const GifFrame& frame : picture.frames) {
        out += "\x21\xF9\x04";
        out += '\0';
        put16(out, frame.delayMs / 10);
        out += '\0';
        out += '\0';
        out += ',';
        put16(out, 0);
        put16(out, 0);
        put16(out, picture.width);
        put16(out, picture.height);
        out += '\0';
        out += static_cast<char>(minCodeSize);
        CodeStream codes;
        // Starting at the limit makes the first pixel put a clear code in front of itself.
        int sinceClear = run;
        for (const std::uint8_t pixel : frame.pixels) {
            if (sinceClear >= run) {
                codes.put(clear, width);
                sinceClear = 0;
            }
            codes.put(pixel, width);
            ++sinceClear;
        }
        codes.put(clear + 1, width);
        out += codes.blocks();
    }
    out += ';';
    return out;
}

} // namespace bannergen
