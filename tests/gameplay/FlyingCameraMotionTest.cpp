/*
 * Steps the camera's motion directly with made-up input and frame times, with no scene or window.
 * Each step takes mouse movement, three movement axes and a fast flag, turns the view and moves
 * the position along it. Yaw, pitch and position carry over between steps, so the tests that call
 * Step repeatedly on one motion build on what came before.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/CameraView.h"
#include "gameplay/FlyingCameraMotion.h"

namespace {

using Delvemark::FlyingCameraInput;
using Delvemark::FlyingCameraMotion;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(FlyingCameraMotionTest, KeysMoveAlongTheViewAndStraightUpOrDown) {
    struct Case {
        const char* keys;
        float yaw;
        FlyingCameraInput input;
        glm::vec3 expected;  // after one second at 12 blocks per second
    };
    const Case cases[] = {
        {"W", 0, {{0, 0}, 1, 0, 0, false}, {0, 0, 12}},
        {"S", 0, {{0, 0}, -1, 0, 0, false}, {0, 0, -12}},
        {"D", 0, {{0, 0}, 0, 1, 0, false}, {12, 0, 0}},
        {"A", 0, {{0, 0}, 0, -1, 0, false}, {-12, 0, 0}},
        {"space", 0, {{0, 0}, 0, 0, 1, false}, {0, 12, 0}},
        {"shift", 0, {{0, 0}, 0, 0, -1, false}, {0, -12, 0}},
        {"W turned right", 90, {{0, 0}, 1, 0, 0, false}, {12, 0, 0}},
        {"W fast", 0, {{0, 0}, 1, 0, 0, true}, {0, 0, 48}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        FlyingCameraMotion motion;
        motion.yawDegrees = c.yaw;
        // The second is split into ten steps because a single long one would be cut short by the
        // limit on frame time. The fast flag multiplies the speed by four, hence 48 instead of 12.
        for (int frame = 0; frame < 10; frame++) {
            motion.Step(c.input, 0.1f);
        }
        ExpectNear(motion.position, c.expected);
    }
}

TEST(FlyingCameraMotionTest, DiagonalFlightIsNoFasterThanStraightFlight) {
    FlyingCameraMotion motion;
    motion.Step({{0, 0}, 1, 1, 1, false}, 0.1f);
    // All three axes at once still cover 12 * 0.1 = 1.2 blocks; adding them up unscaled would give
    // about 2.08.
    EXPECT_NEAR(glm::length(motion.position), 1.2f, 1e-4f);
}

TEST(FlyingCameraMotionTest, MouseTurnsAndTiltsWithPitchHeldShortOfVertical) {
    FlyingCameraMotion motion;
    // 60 units right at 1.5 degrees per unit: a quarter turn to the right.
    motion.Step({{60, 0}, 0, 0, 0, false}, 0.016f);
    EXPECT_NEAR(motion.yawDegrees, 90.0f, 1e-3f);
    ExpectNear(Engine::CameraMath::Forward(motion.Rotation()), {1, 0, 0});
    // Mouse up looks up (negative pitch), never past the limit.
    motion.Step({{0, 20}, 0, 0, 0, false}, 0.016f);
    // 20 units at 1.5 degrees each make 30, and the sign flips because a negative pitch looks up.
    EXPECT_NEAR(motion.pitchDegrees, -30.0f, 1e-3f);
    motion.Step({{0, 5000}, 0, 0, 0, false}, 0.016f);
    EXPECT_FLOAT_EQ(motion.pitchDegrees, -89.0f);
    motion.Step({{0, -50000}, 0, 0, 0, false}, 0.016f);
    EXPECT_FLOAT_EQ(motion.pitchDegrees, 89.0f);
    // Flying forward while looking down sinks.
    const float before = motion.position.y;
    motion.Step({{0, 0}, 1, 0, 0, false}, 0.1f);
    // At a pitch of 89 degrees nearly the whole 1.2 blocks of the step go downwards, so a drop of
    // more than 1 is expected.
    EXPECT_LT(motion.position.y, before - 1.0f);
}

TEST(FlyingCameraMotionTest, StalledFramesAndBrokenInputCannotFlingTheCamera) {
    FlyingCameraMotion motion;
    motion.Step({{0, 0}, 1, 0, 0, false}, 30.0f);
    // A frame of 30 s counts as 0.25 s at most, so the camera moves up to 3 blocks and not 360.
    EXPECT_LE(motion.position.z, 12.0f * 0.25f + 1e-4f);
    // Not-a-number values would stay in the position and angles for every later step, so one bad
    // input must leave them all finite.
    motion.Step({{NAN, INFINITY}, NAN, 0, 0, false}, NAN);
    EXPECT_TRUE(std::isfinite(motion.position.z));
    EXPECT_TRUE(std::isfinite(motion.pitchDegrees));
    EXPECT_TRUE(std::isfinite(motion.yawDegrees));
}

}  // namespace
