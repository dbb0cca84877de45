/*
 * Routes the free functions to one shared generator, so a draw or reseed through them moves the
 * same seed.
 */
#include "foundation/core/random.h"

#include <chrono>

RandomGenerator PlatformRandom;

int Random(int N) {
    return PlatformRandom.below(N);
}

double RandomReal() {
    return PlatformRandom.real();
}

void Randomize() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits of the millisecond count.
    PlatformRandom.setSeed(
        static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
}
