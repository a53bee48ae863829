#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "framework/GenerationTrig.h"

namespace {

using BrennixFramework::GenerationTrig;

uint32_t Bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

// Exact values rounded to the nearest float, worked out with exact rational
// arithmetic and pi to 600 bits. Among them: tiny angles, the floats nearest
// pi/2, pi and 2 pi (where the reduction cancels almost everything), both
// sides of the switch to the long reduction at 2^18, and the largest float.
// Some are angles on which glibc's sinf or cosf round the other way.
TEST(GenerationTrigTest, SinAndCosAreTheNearestFloatsToTheTrueValues) {
    const struct {
        float x, sin, cos;
    } cases[] = {
        {0x0p+0f, 0x0p+0f, 0x1p+0f},
        {0x1p-149f, 0x1p-149f, 0x1p+0f},
        {0x1p-20f, 0x1p-20f, 0x1p+0f},
        {0x1.d12ed2p-12f, 0x1.d12edp-12f, 0x1.fffffcp-1f},
        {0x1.a6a592p-11f, 0x1.a6a58ep-11f, 0x1.fffff6p-1f},
        {0x1p-1f, 0x1.eaee88p-2f, 0x1.c1528p-1f},
        {0x1.921fb6p-1f, 0x1.6a09e6p-1f, 0x1.6a09e6p-1f},
        {0x1p+0f, 0x1.aed548p-1f, 0x1.14a28p-1f},
        {0x1.921fb6p+0f, 0x1p+0f, -0x1.777a5cp-25f},
        {0x1p+1f, 0x1.d18f6ep-1f, -0x1.aa2266p-2f},
        {0x1.921fb6p+1f, -0x1.777a5cp-24f, -0x1p+0f},
        {0x1.921fb6p+2f, 0x1.777a5cp-23f, 0x1p+0f},
        {0x1.4p+3f, -0x1.1689fp-1f, -0x1.ad9ac8p-1f},
        {0x1.0002d8p+3f, 0x1.fa868ap-1f, -0x1.2aaffap-3f},
        {0x1.16c8b4p+4f, -0x1.fa9bf8p-1f, 0x1.28684p-3f},
        {0x1.fffffep+17f, -0x1.18b09p-4f, -0x1.fecbep-1f},
        {0x1p+18f, -0x1.58809cp-4f, -0x1.fe2f94p-1f},
        {0x1.000204p+18f, -0x1.ea3858p-1f, 0x1.277cdcp-2f},
        {0x1.e848p+19f, -0x1.6664b2p-2f, 0x1.df9dfap-1f},
        {0x1.93ea94p+99f, 0x1.d51ab8p-2f, 0x1.c71d54p-1f},
        {0x1.fffffep+127f, -0x1.0b3366p-1f, 0x1.b4bf2cp-1f},
    };
    for (const auto& c : cases) {
        // Sine is odd, to the sign of zero; cosine is even.
        EXPECT_EQ(Bits(GenerationTrig::Sin(c.x)), Bits(c.sin)) << std::hexfloat << c.x;
        EXPECT_EQ(Bits(GenerationTrig::Sin(-c.x)), Bits(-c.sin)) << std::hexfloat << -c.x;
        EXPECT_EQ(Bits(GenerationTrig::Cos(c.x)), Bits(c.cos)) << std::hexfloat << c.x;
        EXPECT_EQ(Bits(GenerationTrig::Cos(-c.x)), Bits(c.cos)) << std::hexfloat << -c.x;
    }
    for (const float x :
         {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
          std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_TRUE(std::isnan(GenerationTrig::Sin(x)));
        EXPECT_TRUE(std::isnan(GenerationTrig::Cos(x)));
    }
}

// The double-precision library functions are far more precise than a float,
// so their results rounded to float are the nearest floats too: a sweep over
// the angles generation uses (its walks turn through a few dozen radians) and
// over the whole range of float exponents.
TEST(GenerationTrigTest, ASweepOfAnglesMatchesTheRoundedDoubleResults) {
    int32_t checked = 0;
    const auto check = [&checked](float x) {
        checked++;
        const double angle = x;
        EXPECT_EQ(Bits(GenerationTrig::Sin(x)), Bits(static_cast<float>(std::sin(angle))))
            << std::hexfloat << x;
        EXPECT_EQ(Bits(GenerationTrig::Cos(x)), Bits(static_cast<float>(std::cos(angle))))
            << std::hexfloat << x;
    };
    for (int32_t i = -200000; i <= 200000; i++) {
        check(static_cast<float>(i) * 0.00016f);
    }
    // Every 65521st float bit pattern below infinity, both signs.
    for (uint32_t bits = 1; bits < 0x7F800000u; bits += 65521u) {
        check(std::bit_cast<float>(bits));
        check(-std::bit_cast<float>(bits));
    }
    EXPECT_GT(checked, 430000);
}

}  // namespace
