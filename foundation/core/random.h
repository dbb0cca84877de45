#pragma once

// The platform's pseudo-random generator. Its arithmetic is fixed because two clients of a match draw
// the same dice from a shared seed: each draw below N first advances the seed to
// seed * 134775813 + 1 (mod 2^32), then takes the high 32 bits of the 64-bit product seed * N.

#include <cstdint>

class RandomGenerator {
public:
    constexpr explicit RandomGenerator(std::uint32_t seed = 0) : m_seed(seed) {}

    constexpr std::uint32_t seed() const { return m_seed; }
    constexpr void setSeed(std::uint32_t seed) { m_seed = seed; }

    // A number in 0 .. n-1; 0 when n <= 0 (the seed still advances, as the platform's did).
    constexpr int below(int n) {
        advance();
        if (n <= 0) return 0;
        return static_cast<int>((static_cast<std::uint64_t>(m_seed) * static_cast<std::uint32_t>(n)) >> 32);
    }

    // A real in [0, 1): the advanced seed times 2^-32.
    constexpr double real() {
        advance();
        return static_cast<double>(m_seed) / 4294967296.0;
    }

private:
    constexpr void advance() { m_seed = m_seed * 134775813u + 1u; }

    std::uint32_t m_seed;
};

// The process-wide generator that the platform routines Random and Randomize use. The dice swap their
// own seed into it for each draw and save it back, so its state is part of the shared game state.
extern RandomGenerator PlatformRandom;

int Random(int N);
double RandomReal();
// Seeds the platform generator from the clock.
void Randomize();
