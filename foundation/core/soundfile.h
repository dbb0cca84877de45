#pragma once

// The sounds file: a header of 60 unsigned 32-bit little-endian values, of which values 1..19 are the
// byte sizes of sound images 1..19 (the others are not used), then the images one after the other in
// number order. Each image is a complete WAVE file.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

inline constexpr int SoundCount = 19;
inline constexpr std::size_t SoundHeaderValues = 60;
inline constexpr std::size_t SoundHeaderSize = SoundHeaderValues * 4;

// Images 1..19 (entry 0 unused). An image whose size runs past the end of the file is left empty, and
// so are the ones after it, whose places are then unknown.
std::array<std::string, SoundCount + 1> readSoundFile(std::string_view file);

// The playable contents of a WAVE image: linear PCM samples, 8-bit unsigned or 16-bit signed.
struct WaveSound {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::string samples;
};

// Nothing when the image is not a RIFF WAVE of 1 or 2 channels of 8- or 16-bit PCM, or is cut short.
std::optional<WaveSound> parseWave(std::string_view image);

} // namespace core
