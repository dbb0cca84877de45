/*
 * Computes sounds from short lists of notes and packs them into one file. For each number, motif
 * gives the notes, render adds them into one buffer of samples, and waveFile scales these to 16
 * bits behind a WAVE header. buildSoundFile puts the images end to end after a header of their
 * sizes, so an image's place follows from the sizes before it.
 */
#include "tools/datagen/soundsynth.h"

#include "foundation/core/bytes.h"
#include "foundation/core/soundfile.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace datagen {

namespace {

constexpr int SampleRate = 22050;

// One struck note: a sine with two soft overtones and an exponential decay.
struct Note {
    double frequency; // Hz
    double start;     // seconds
    double length;    // seconds until it has faded
    double level;     // 0..1
};

// Equal-tempered pitches used by the motifs.
constexpr double C4 = 261.63, E4 = 329.63, F4 = 349.23, G4 = 392.00, A4 = 440.00, Eb4 = 311.13;
constexpr double C5 = 523.25, E5 = 659.25, G5 = 783.99, C6 = 1046.50;

// The English announcements are the French motifs a fourth higher, so the two sets sound apart.
constexpr double EnglishShift = 1.3348;

// The number must be 1 to 19. Above 12 the function calls itself with a number of at most 10, so
// it goes one level deep.
std::vector<Note> motif(int number) {
    switch (number) {
    case 1:
        return {{E5, 0.00, 0.30, 0.6}, {C5, 0.15, 0.40, 0.6}};
    case 2:
        return {{G4, 0.00, 0.30, 0.6}, {E4, 0.15, 0.40, 0.6}};
    case 3:
        return {{2200, 0.00, 0.04, 0.5}, {1900, 0.06, 0.04, 0.5}, {2400, 0.11, 0.04, 0.5}};
    case 4:
        return {{2000, 0.00, 0.04, 0.5},
                {2500, 0.05, 0.04, 0.5},
                {1800, 0.12, 0.04, 0.5},
                {2300, 0.17, 0.04, 0.5}};
    case 5:
        return {{2400, 0.00, 0.04, 0.5}, {2100, 0.07, 0.04, 0.5}};
    case 6:
        return {{C5, 0.00, 0.25, 0.5}, {E5, 0.12, 0.25, 0.5}, {G5, 0.24, 0.40, 0.5}};
    case 7:
        // These notes start together, so their levels add up to 3 x 0.35 = 1.05; staggered notes
        // can be louder because the earlier ones have partly decayed.
        return {{C5, 0.00, 0.60, 0.35}, {E5, 0.00, 0.60, 0.35}, {G5, 0.00, 0.60, 0.35}};
    case 8:
        return {{G4, 0.00, 0.25, 0.5}, {Eb4, 0.14, 0.25, 0.5}, {C4, 0.28, 0.45, 0.5}};
    case 9:
        return {{C5, 0.00, 0.20, 0.5}, {E5, 0.10, 0.20, 0.5}, {G5, 0.20, 0.20, 0.5}, {C6, 0.30, 0.50, 0.5}};
    case 10:
        return {{C5, 0.00, 0.25, 0.5}, {A4, 0.14, 0.25, 0.5}, {F4, 0.28, 0.50, 0.5}};
    case 11:
        return {{300, 0.00, 0.06, 0.7}};
    case 12:
        return {{260, 0.00, 0.06, 0.7}};
    default:
        break;
    }
    // 13..19 speak 6, 7, 8, 9, 10, 2, 1 in English.
    constexpr int french[] = {6, 7, 8, 9, 10, 2, 1};
    // Number 19 takes french[6], which is motif 1, and its first note rises from 659.25 Hz to
    // about 880 Hz.
    std::vector<Note> notes = motif(french[number - 13]);
    for (Note& note : notes)
        note.frequency *= EnglishShift;
    return notes;
}

std::vector<double> render(const std::vector<Note>& notes) {
    double end = 0;
    for (const Note& note : notes)
        end = std::max(end, note.start + note.length);
    std::vector<double> mix(static_cast<std::size_t>(end * SampleRate) + 1, 0.0);
    for (const Note& note : notes) {
        const auto first = static_cast<std::size_t>(note.start * SampleRate);
        const auto count = static_cast<std::size_t>(note.length * SampleRate);
        // Start and length are cut to whole samples separately from the total, so the bound on
        // mix.size() keeps rounding from writing past the buffer.
        for (std::size_t i = 0; i < count && first + i < mix.size(); ++i) {
            const double t = static_cast<double>(i) / SampleRate;
            // A 5 ms attack keeps the start free of clicks; the decay reaches about 1% at the end.
            const double envelope = std::min(1.0, t / 0.005) * std::exp(-4.6 * t / note.length);
            const double phase = 2.0 * std::numbers::pi * note.frequency * t;
            mix[first + i] += note.level * envelope *
                              (std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase));
        }
    }
    return mix;
}

std::string waveFile(const std::vector<double>& samples) {
    core::ByteWriter data;
    for (const double sample : samples) {
        // A note at level 1 reaches at most 1 + 0.3 + 0.1 = 1.4, which the division brings to 1;
        // the clamp keeps sums of overlapping notes within 16 bits. A mixed value of 0.7 becomes
        // 0.5 and is stored as 15000.
        const double clipped = std::max(-1.0, std::min(1.0, sample / 1.4));
        data.i16le(static_cast<std::int16_t>(std::lround(clipped * 30000.0)));
    }
    core::ByteWriter out;
    out.bytes("RIFF");
    // The size counts what follows this field: 4 bytes of "WAVE", 24 of format chunk, 8 of data
    // chunk header, then the samples.
    out.u32le(static_cast<std::uint32_t>(36 + data.size()));
    out.bytes("WAVEfmt ");
    out.u32le(16);
    out.u16le(1); // linear PCM
    out.u16le(1); // mono
    out.u32le(SampleRate);
    // Bytes per second: 22050 samples of 2 bytes make 44100.
    out.u32le(SampleRate * 2);
    out.u16le(2);
    out.u16le(16);
    out.bytes("data");
    out.u32le(static_cast<std::uint32_t>(data.size()));
    out.bytes(data.data());
    return out.data();
}

} // namespace

std::string synthesiseSound(int number) {
    return waveFile(render(motif(number)));
}

std::string buildSoundFile() {
    core::ByteWriter header;
    std::string images;
    for (int i = 1; i <= core::SoundCount; ++i) {
        const std::string image = synthesiseSound(i);
        header.u32le(static_cast<std::uint32_t>(image.size()));
        images += image;
    }
    // Padding to a fixed size puts the first image at SoundHeaderSize, however many sizes come
    // before it.
    header.zeros(core::SoundHeaderSize - header.size());
    return header.data() + images;
}

} // namespace datagen
