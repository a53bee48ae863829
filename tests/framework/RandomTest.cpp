/*
 * Checks Random against ReferenceGenerator, a separately written form of the same generator, by
 * seeding both alike and comparing them draw by draw. The bounded, byte and double forms are run
 * on shared streams, so the number of samples each one uses is tested along with its result.
 * Literal first draws for one seed guard against both implementations sharing a mistake.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <vector>

#include "framework/Random.h"
#include "framework/ReferenceGenerator.h"

namespace {

using BrennixFramework::Random;
using TestSupport::ReferenceGenerator;

// INT32_MIN has no positive counterpart in int32, so its magnitude needs special handling.
// 161803398 equals the constant the seed is subtracted from, which makes the first table entry
// zero.
const std::vector<int32_t> seeds = {
    0, 1, 42, -1, -42, 161803398, -161803398, 2000000000, INT32_MIN, INT32_MAX, INT32_MIN + 1};

TEST(RandomTest, NextMatchesTheSecondReadingForManySeeds) {
    for (int32_t seed : seeds) {
        Random random(seed);
        ReferenceGenerator reference(seed);
        // The table is a ring of 55 entries, so 2000 draws go round it more than 36 times and
        // cover the wrap of both positions.
        for (int i = 0; i < 2000; i++) {
            ASSERT_EQ(random.Next(), reference.Sample()) << "seed " << seed << " draw " << i;
        }
    }
}

TEST(RandomTest, KnownFirstDrawsOfSeedZero) {
    // Values published for the platform generator with seed 0.
    Random random(0);
    EXPECT_EQ(random.Next(), 1559595546);
    EXPECT_EQ(random.Next(), 1755192844);
    EXPECT_EQ(random.Next(), 1649316166);
}

TEST(RandomTest, BoundedDrawsMatchTheSecondReading) {
    struct Case {
        int32_t min;
        int32_t max;
    };
    // The last four ranges are wider than int32 and take the two-sample path.
    const std::vector<Case> ranges = {{0, 1},          {0, 10},        {-5, 5},
                                      {100, 101},      {-1000, -10},   {0, INT32_MAX},
                                      {-1, INT32_MAX}, {INT32_MIN, 0}, {INT32_MIN, INT32_MAX},
                                      {-2, INT32_MAX}};
    for (int32_t seed : seeds) {
        Random random(seed);
        ReferenceGenerator reference(seed);
        for (int i = 0; i < 300; i++) {
            for (const Case& range : ranges) {
                const int32_t value = random.Next(range.min, range.max);
                ASSERT_EQ(value, reference.Between(range.min, range.max))
                    << "seed " << seed << " range " << range.min << ".." << range.max;
                ASSERT_GE(value, range.min);
                if (range.max > range.min) {
                    ASSERT_LT(value, range.max);
                }
            }
            // Mixing the other forms into the same stream shows that each leaves it at the right
            // place for the next.
            ASSERT_EQ(random.Next(37), reference.Below(37));
            ASSERT_EQ(random.Next(INT32_MAX), reference.Below(INT32_MAX));
            ASSERT_EQ(random.NextDouble(), reference.Unit());
        }
    }
}

TEST(RandomTest, NextBytesKeepsTheLowByteOfOneSampleEach) {
    for (int32_t seed : seeds) {
        Random random(seed);
        ReferenceGenerator reference(seed);
        std::array<uint8_t, 13> bytes{};
        random.NextBytes(bytes);
        for (uint8_t byte : bytes) {
            ASSERT_EQ(byte, reference.Byte()) << "seed " << seed;
        }
        // One sample per byte: the streams are still in step.
        ASSERT_EQ(random.Next(), reference.Sample());
    }
}

TEST(RandomTest, EdgeArgumentsAreDefined) {
    Random random(7);
    ReferenceGenerator reference(7);
    // An empty range still draws once and gives its bound.
    EXPECT_EQ(random.Next(5, 5), 5);
    // Steps the reference past the sample that the empty range used up.
    reference.Sample();
    EXPECT_EQ(random.Next(0), 0);
    reference.Sample();
    // An inverted range gives its lower bound and leaves the stream alone.
    EXPECT_EQ(random.Next(10, -10), 10);
    EXPECT_EQ(random.Next(INT32_MAX, INT32_MIN), INT32_MAX);
    // The reference was not advanced for the inverted ranges, so equality here shows that they
    // drew nothing.
    EXPECT_EQ(random.Next(), reference.Sample());
    // A negative bound scales the same way into (max, 0].
    const int32_t negative = random.Next(-100);
    // The sample is a fraction below 1 and the product is truncated toward zero: 0.5 gives -50 and
    // 0.005 gives 0, while -100 itself is out of reach.
    EXPECT_EQ(negative, reference.Below(-100));
    EXPECT_LE(negative, 0);
    EXPECT_GT(negative, -100);
}

TEST(RandomTest, ReseedRestartsTheSequence) {
    Random random(99);
    const int32_t first = random.Next();
    // Moves further into the stream, so Reseed has to restore both the table and the position.
    random.Next();
    random.Reseed(99);
    EXPECT_EQ(random.Next(), first);
}

}  // namespace
