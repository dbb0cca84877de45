/*
 * Cuts a sounds file into its images and turns one image into playable samples. The two steps are
 * independent: cutting trusts only the sizes in the header and does not look inside an image,
 * while parsing walks the chunks of a single image and checks its format.
 */
#include "foundation/core/soundfile.h"

#include "foundation/core/bytes.h"

namespace core {

std::array<std::string, SoundCount + 1> readSoundFile(std::string_view file) {
    std::array<std::string, SoundCount + 1> images;
    if (file.size() < SoundHeaderSize) return images;
    ByteReader header(file.substr(0, SoundHeaderSize));
    std::size_t at = SoundHeaderSize;
    for (int i = 1; i <= SoundCount; ++i) {
        std::uint32_t size = 0;
        header.u32le(size);
        // The offset never passes the end of the file, so this subtraction cannot wrap, whereas
        // adding a huge size to the offset could where std::size_t has 32 bits. A size of 0 passes
        // and leaves an empty image.
        if (size > file.size() - at) break;
        images[static_cast<std::size_t>(i)] = std::string(file.substr(at, size));
        at += size;
    }
    return images;
}

std::optional<WaveSound> parseWave(std::string_view image) {
    ByteReader in(image);
    std::string riff, wave;
    std::uint32_t riffSize = 0;
    if (!in.bytes(4, riff) || !in.u32le(riffSize) || !in.bytes(4, wave) || riff != "RIFF" || wave != "WAVE")
        return std::nullopt;
    WaveSound sound;
    bool haveFormat = false;
    std::string id;
    std::uint32_t size = 0;
    // Chunks with other names are read past, so they may stand before or between the two that
    // matter.
    while (in.bytes(4, id) && in.u32le(size)) {
        if (size > in.remaining()) return std::nullopt;
        std::string body;
        in.bytes(size, body);
        if (size % 2 == 1) in.skip(1); // chunks are padded to an even size
        if (id == "fmt ") {
            // Only the leading 16 bytes are read; a longer format chunk is accepted and its
            // extension ignored.
            ByteReader format(body);
            std::uint16_t tag = 0, channels = 0, blockAlign = 0, bits = 0;
            std::uint32_t rate = 0, byteRate = 0;
            if (!format.u16le(tag) || !format.u16le(channels) || !format.u32le(rate) ||
                !format.u32le(byteRate) || !format.u16le(blockAlign) || !format.u16le(bits))
                return std::nullopt;
            if (tag != 1 || channels < 1 || channels > 2 || (bits != 8 && bits != 16) || rate < 1000 ||
                rate > 192000)
                return std::nullopt;
            sound.channels = channels;
            sound.sampleRate = static_cast<int>(rate);
            sound.bitsPerSample = bits;
            haveFormat = true;
        } else if (id == "data") {
            // The frame size below depends on the format, so samples that come before it are
            // refused.
            if (!haveFormat) return std::nullopt;
            // A frame is one sample for each channel. In 16-bit stereo it is 4 bytes, so a body of
            // 1003 bytes is cut to 1000 and playback never ends inside a frame.
            const std::size_t frame = static_cast<std::size_t>(sound.channels * sound.bitsPerSample / 8);
            body.resize(body.size() - body.size() % frame);
            sound.samples = std::move(body);
            return sound;
        }
    }
    return std::nullopt;
}

} // namespace core
