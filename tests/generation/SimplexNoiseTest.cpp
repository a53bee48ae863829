/*
 * Pins down the simplex noise from its parts up to the values that terrain is built from. The
 * first tests cover the floor and gradient helpers, the next ones the static Noise functions in
 * two and three dimensions, and the last ones the seeded octave sums of GetValue and the shift and
 * scale that GetNormalisedValue puts on top. Since each level builds on the one before, the first
 * failing test is the best place to start looking.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "generation/NoiseData.h"
#include "generation/SimplexNoise.h"

namespace {

using Delvemark::Generators::NoiseData;
using Delvemark::Generators::SimplexNoise;

TEST(SimplexNoiseTest, FastFloorIsOffByOneOnWholeNonPositiveNumbers) {
    const struct {
        double x;
        int32_t expected;
    } cases[] = {
        {0.0, -1},  {0.5, 0},   {-0.5, -1},         {-2.0, -3},          {2.0, 2},
        {1.999, 1}, {-1.5, -2}, {1e300, INT32_MAX}, {-1e300, INT32_MIN}, {NAN, -1},
    };
    // Non-positive input gives one less than the truncated value: right for -1.5 (-1 becomes -2),
    // one too low for -2.0 (-2 becomes -3). Values beyond int32 clamp to its limits, where a plain
    // cast would be undefined.
    for (const auto& c : cases) {
        EXPECT_EQ(SimplexNoise::FastFloor(c.x), c.expected) << c.x;
    }
}

TEST(SimplexNoiseTest, GradientsFollowTheLowBitsOfTheHash) {
    // Three different values keep the gradients apart: hash 0 gives 3 + 2 * 5 = 13, and hash 4,
    // with x and y swapped, gives 5 + 2 * 3 = 11. In two dimensions bit 0 negates the first term,
    // bit 1 the second, and bit 2 swaps the coordinates.
    const double x = 3.0, y = 5.0, z = 7.0;
    const struct {
        int32_t hash;
        double expected;
    } gradients2D[] = {
        {0, x + 2 * y}, {1, -x + 2 * y}, {2, x - 2 * y}, {3, -x - 2 * y},
        {4, y + 2 * x}, {7, -y - 2 * x}, {8, x + 2 * y},  // only three bits count
    };
    for (const auto& c : gradients2D) {
        EXPECT_DOUBLE_EQ(SimplexNoise::Gradient(c.hash, x, y), c.expected) << c.hash;
    }
    const struct {
        int32_t hash;
        double expected;
    } gradients3D[] = {
        {0, x + y},   {3, -x - y}, {4, x + z},   {8, y + z},  {12, y + x},
        {13, -y + z}, {14, y - x}, {15, -y - z}, {16, x + y},
    };
    // Four bits count here, so 16 repeats hash 0.
    for (const auto& c : gradients3D) {
        EXPECT_DOUBLE_EQ(SimplexNoise::Gradient(c.hash, x, y, z), c.expected) << c.hash;
    }
}

// At a vertex of the simplex grid the vertex's own gradient term is 0 and all
// other corners are out of reach, so the noise vanishes there; the constants
// are rounded, so only to within a tolerance.
TEST(SimplexNoiseTest, NoiseVanishesAtGridVertices) {
    constexpr double G2 = 0.211324865;
    constexpr double G3 = 0.166666667;
    const int vertices2D[][2] = {{0, 0}, {1, 0}, {0, 1}, {3, -2}, {-5, 7}, {40, 13}};
    for (const auto& v : vertices2D) {
        // Grid vertex (i, j) lies at (i - t, j - t) with t = (i + j) * G2. For (1, 0) that is
        // about (0.7887, -0.2113).
        const double unskew = (v[0] + v[1]) * G2;
        EXPECT_NEAR(SimplexNoise::Noise(v[0] - unskew, v[1] - unskew), 0.0, 1e-6)
            << v[0] << "," << v[1];
    }
    // At the origin the unskew term is 0, so the rounded constant doesn't move the position and a
    // tighter tolerance holds.
    EXPECT_NEAR(SimplexNoise::Noise(0.0, 0.0), 0.0, 1e-8);

    const int vertices3D[][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 1}, {-3, 2, 5}, {17, -9, 4}};
    for (const auto& v : vertices3D) {
        const double unskew = (v[0] + v[1] + v[2]) * G3;
        EXPECT_NEAR(SimplexNoise::Noise(v[0] - unskew, v[1] - unskew, v[2] - unskew), 0.0, 1e-6)
            << v[0] << "," << v[1] << "," << v[2];
    }
}

// Pinned values: a change here changes every world.
TEST(SimplexNoiseTest, NoiseKeepsItsValues) {
    const struct {
        double x, y;
        double expected;
    } samples2D[] = {{0.3, 0.7, -0.14148825776693985},
                     {12.25, -3.5, 0.52010335240922934},
                     {-100.1, 57.9, 0.49235092567067229},
                     {1000.5, 2000.25, -0.78942897227357156}};
    for (const auto& c : samples2D) {
        EXPECT_NEAR(SimplexNoise::Noise(c.x, c.y), c.expected, 1e-12) << c.x << "," << c.y;
    }
    const struct {
        double x, y, z;
        double expected;
    } samples3D[] = {{0.3, 0.7, 0.1, 0.15937064235921944},
                     {12.25, -3.5, 8.75, 0.39127189151769382},
                     {-100.1, 57.9, -3.3, -0.43264822488750354}};
    for (const auto& c : samples3D) {
        // The tolerance leaves room for last-digit differences in floating point, but not for a
        // changed constant or gradient.
        EXPECT_NEAR(SimplexNoise::Noise(c.x, c.y, c.z), c.expected, 1e-12);
    }
}

TEST(SimplexNoiseTest, NoiseStaysWithinAboutOne) {
    double smallest = 0.0, largest = 0.0;
    for (int i = 0; i < 200; i++) {
        for (int j = 0; j < 200; j++) {
            const double n2 = SimplexNoise::Noise(i * 0.173 - 17.0, j * 0.219 + 3.0);
            const double n3 = SimplexNoise::Noise(i * 0.173, j * 0.219, (i + j) * 0.05);
            smallest = std::min({smallest, n2, n3});
            largest = std::max({largest, n2, n3});
        }
    }
    EXPECT_GT(smallest, -1.01);
    EXPECT_LT(largest, 1.01);
    // Noise that is flat or far too weak would pass the two limits above, so the samples must also
    // reach past one half on both sides.
    EXPECT_LT(smallest, -0.5);
    EXPECT_GT(largest, 0.5);
}

// Far positions (or many octaves, which double the frequency each time) land
// in the outermost cell instead of overflowing the cell arithmetic.
TEST(SimplexNoiseTest, FarPositionsAreDefined) {
    // 3e9 is just beyond the int32 range of about 2.1e9, and 1e300 is far beyond any integer type.
    for (const double far : {1e12, -1e12, 3e9, -3e9, 1e300, -1e300}) {
        const double n2 = SimplexNoise::Noise(far, -far);
        const double n3 = SimplexNoise::Noise(far, far * 0.5, -far);
        EXPECT_FALSE(std::isnan(n2)) << far;
        EXPECT_FALSE(std::isnan(n3)) << far;
        EXPECT_LE(std::abs(n2), 1.01);
        EXPECT_LE(std::abs(n3), 1.01);
    }
    // The largest seed is added to the position, and octave 80 has a frequency of 0.01 * 2^79,
    // about 6e21, so the late octaves lie far outside the int32 cells.
    const SimplexNoise noise(INT32_MAX);
    EXPECT_FALSE(std::isnan(noise.GetValue(1e6, -1e6, 0.01, 1.0, 0.5, 80)));
}

TEST(SimplexNoiseTest, OctaveSums) {
    const SimplexNoise unseeded(0);
    // With zero or negative octaves nothing is summed, so the result is exactly 0.
    EXPECT_EQ(unseeded.GetValue(3.5, 4.5, 0.1, 1.0, 0.5, 0), 0.0);
    EXPECT_EQ(unseeded.GetValue(3.5, 4.5, 0.1, 1.0, 0.5, -3), 0.0);
    EXPECT_EQ(unseeded.GetValue(3.5, 4.5, 1.5, 0.1, 1.0, 0.5, -1), 0.0);

    // Each octave doubles the frequency and multiplies the amplitude by the persistence: 1.0 at
    // 0.1, then 0.5 at 0.2.
    const double plain = 1.0 * SimplexNoise::Noise(3.5 * 0.1, 4.5 * 0.1) +
                         0.5 * SimplexNoise::Noise(3.5 * 0.2, 4.5 * 0.2);
    EXPECT_DOUBLE_EQ(unseeded.GetValue(3.5, 4.5, 0.1, 1.0, 0.5, 2), plain);

    // A seed moves the field along every axis by that many blocks.
    const SimplexNoise seeded(1234);
    // Seed 1284 at (10, 20) samples the same point as seed 1234 at (60, 70): 1284 + 10 = 1234 +
    // 60. Nearby seeds are therefore shifted views of one field, not independent ones.
    const SimplexNoise shifted(1234 + 50);
    EXPECT_DOUBLE_EQ(shifted.GetValue(10.0, 20.0, 0.01, 1.0, 0.5, 4),
                     seeded.GetValue(60.0, 70.0, 0.01, 1.0, 0.5, 4));
    EXPECT_DOUBLE_EQ(shifted.GetValue(10.0, 20.0, 30.0, 0.01, 1.0, 0.5, 3),
                     seeded.GetValue(60.0, 70.0, 80.0, 0.01, 1.0, 0.5, 3));
}

TEST(SimplexNoiseTest, NormalisedValueAddsGivenMaxThenScales) {
    const NoiseData data(0.01, 1, 0.5, 4);
    EXPECT_EQ(data.scale, 1.0f);
    EXPECT_EQ(data.givenMax, 1.0f);
    const SimplexNoise noise(77);
    const double sum = noise.GetValue(5.0, 9.0, 0.01, 1.0, 0.5, 4);
    EXPECT_DOUBLE_EQ(noise.GetNormalisedValue(5.0, 9.0, data), sum + 1.0);

    NoiseData scaled = data;
    // With scale 1 the order of adding and scaling can't be seen. These values tell them apart: a
    // sum of 0 must give (0 + 2) * 0.25 = 0.5, not 2.
    scaled.givenMax = 2.0f;
    scaled.scale = 0.25f;
    EXPECT_DOUBLE_EQ(noise.GetNormalisedValue(5.0, 9.0, scaled), (sum + 2.0) * 0.25);
}

}  // namespace
