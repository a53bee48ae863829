/*
 * Checks that a feature seed equals worldSeed * (y + z * individualSeed + x * worldSeed) kept to
 * 32 bits, and that ChangeRandomSeed leaves a random source drawing the same first number as one
 * built from that product.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "framework/Random.h"
#include "generation/ChunkRandomSeed.h"
#include "world/WorldSeed.h"

using Delvemark::WorldSeed;
namespace Generators = Delvemark::Generators;

TEST(ChunkRandomSeedTest, FeatureSeedsWrapIn32Bits) {
    struct Case {
        int32_t worldSeed, x, y, z, individualSeed;
        int32_t expected;
    };
    // INT32_MAX squared is 2^62 - 2^32 + 1, which leaves 1 in 32 bits. The -7 row works its
    // expected value out unsigned, since the signed product would overflow, which is undefined.
    const Case cases[] = {
        {666, 0, 0, 0, 2822768, 0},
        {666, 1, 2, 3, 10, 666 * (2 + 3 * 10 + 1 * 666)},
        {2, 0, 1, 0, 0, 2},
        // 65536 * 65536 wraps to 0; 65536 * (1 + 65536) wraps to 65536.
        {65536, 1, 1, 0, 0, 65536},
        {INT32_MAX, 1, 0, 0, 0, 1},
        {-7, 3, -4, 5, 65265811,
         static_cast<int32_t>(
             static_cast<uint32_t>(-7) *
             (static_cast<uint32_t>(-4) + 5u * 65265811u + 3u * static_cast<uint32_t>(-7)))},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WorldSeed(c.worldSeed).FeatureSeed(c.x, c.y, c.z, c.individualSeed), c.expected)
            << c.worldSeed << " " << c.x << " " << c.y << " " << c.z;
    }
    BrennixFramework::Random reseeded(1);
    Generators::ChangeRandomSeed(reseeded, WorldSeed(666), 1, 2, 3, 10);
    BrennixFramework::Random expected(666 * (2 + 3 * 10 + 1 * 666));
    EXPECT_EQ(reseeded.Next(), expected.Next());
}
