/*
 * Pins RandomGenerator to fixed sequences, first as separate objects and then through the shared
 * PlatformRandom behind Random. The state is a 32-bit seed that moves on with each draw, so equal
 * seeds must give equal draws.
 */
#include "foundation/core/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Also hands back the seed left after the last draw, so a test can check the state as well as the
// results.
std::vector<int> draws(std::uint32_t seed, int n, int count, std::uint32_t& after) {
    RandomGenerator generator(seed);
    std::vector<int> result;
    for (int i = 0; i < count; ++i)
        result.push_back(generator.below(n));
    after = generator.seed();
    return result;
}

} // namespace

// Expected values worked out from the published arithmetic of the platform generator.
TEST(RandomGenerator, ReproducesThePlatformSequenceForKnownSeeds) {
    std::uint32_t after = 0;
    EXPECT_EQ(draws(12345, 6, 10, after), (std::vector<int>{2, 1, 0, 3, 3, 2, 2, 0, 0, 5}));
    EXPECT_EQ(after, 3964786223u);
    EXPECT_EQ(draws(0, 6, 10, after), (std::vector<int>{0, 0, 5, 1, 1, 4, 1, 0, 2, 2}));
    EXPECT_EQ(draws(0xFFFFFFFFu, 6, 5, after), (std::vector<int>{5, 1, 3, 0, 5}));
    EXPECT_EQ(draws(1, 12345, 3, after), (std::vector<int>{387, 10629, 2500}));
    EXPECT_EQ(after, 870078620u);
}

TEST(RandomGenerator, RealIsTheAdvancedSeedTimesTwoToTheMinus32) {
    RandomGenerator generator(7);
    EXPECT_DOUBLE_EQ(generator.real(), 943430692.0 / 4294967296.0);
}

TEST(RandomGenerator, PlatformRoutinesUseTheSharedGenerator) {
    // The generator is shared state, so the seed is set here rather than relying on what ran
    // before.
    PlatformRandom.setSeed(12345);
    EXPECT_EQ(Random(6), 2);
    EXPECT_EQ(Random(6), 1);
    EXPECT_EQ(Random(0), 0);
}
