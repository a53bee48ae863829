#include <cmath>

#include <gtest/gtest.h>

#include "engine/AnimationCurve.h"

namespace {

TEST(AnimationCurveTest, FlatKeysGiveSmoothStepsAndHoldTheEnds) {
    // The character motor's slope speeds: full speed level and downhill,
    // none straight up.
    const Engine::AnimationCurve slope{{0.0f, 1.0f}, {-90.0f, 1.0f}, {90.0f, 0.0f}};
    struct Case {
        float time;
        float value;
    };
    for (const Case c : {Case{-200.0f, 1.0f}, Case{-90.0f, 1.0f}, Case{-30.0f, 1.0f},
                         Case{0.0f, 1.0f}, Case{45.0f, 0.5f}, Case{22.5f, 0.84375f},
                         Case{90.0f, 0.0f}, Case{400.0f, 0.0f}, Case{std::nanf(""), 1.0f}}) {
        SCOPED_TRACE(c.time);
        EXPECT_NEAR(slope.Evaluate(c.time), c.value, 1e-5f);
    }
    EXPECT_EQ(Engine::AnimationCurve{}.Evaluate(3.0f), 0.0f);
    // Tangents tilt the segment: a straight line from (0, 0) to (1, 1).
    const Engine::AnimationCurve line{{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
    EXPECT_NEAR(line.Evaluate(0.25f), 0.25f, 1e-6f);
}

}  // namespace
