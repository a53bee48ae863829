/*
 * Pins down the conventions of the math helpers: which way Euler angles turn, how directions
 * become rotations, and how floats become integers. Angles are in degrees, with pitch about x, yaw
 * about y and roll about z, and forward is +z. Rotations are compared by what they do to vectors
 * or by their dot product, as different angles or quaternions can mean the same rotation. Edge
 * cases include straight up and down, zero vectors, NaN and values past the int range.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/MathHelpers.h"
#include "support/ExpectVec.h"

namespace {

using namespace Engine::MathHelpers;

TEST(MathHelpersTest, EulerAnglesTurnForwardAsTheEngineConventionSays) {
    struct Case {
        glm::vec3 euler;
        glm::vec3 forward;
        glm::vec3 up;
    };
    // The last row fixes the order. Pitch 45 first tips forward to (0, -0.707, 0.707), then yaw 90
    // swings it to (0.707, -0.707, 0). The other way round, pitch would leave (1, 0, 0) unchanged.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},    // yaw right
        {{0, -90, 0}, {-1, 0, 0}, {0, 1, 0}},  // yaw left
        {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},   // pitch down
        {{-90, 0, 0}, {0, 1, 0}, {0, 0, -1}},  // pitch up
        {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},   // roll
        {{45, 90, 0}, {0.70711f, -0.70711f, 0}, {0.70711f, 0.70711f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        const glm::quat rotation = Euler(c.euler);
        TestSupport::ExpectNear(rotation * Forward, c.forward);
        TestSupport::ExpectNear(rotation * Up, c.up);
    }
}

TEST(MathHelpersTest, EulerAnglesRoundTrip) {
    // At a pitch of 90 yaw and roll turn about the same line, so many triples describe one
    // rotation and the angles read back may differ from those put in.
    const glm::vec3 cases[] = {{10, 20, 30}, {350, 5, 0},    {0, 270, 45},
                               {89, 180, 0}, {271, 10, 350}, {90, 30, 0}};
    for (const glm::vec3& angles : cases) {
        SCOPED_TRACE(::testing::Message() << angles.x << "," << angles.y << "," << angles.z);
        const glm::quat rotation = Euler(angles);
        const glm::quat again = Euler(EulerAngles(rotation));
        // A quaternion and its negative are the same rotation, so a dot product of -1 is as good
        // as 1.
        EXPECT_NEAR(std::abs(glm::dot(rotation, again)), 1.0f, 1e-5f);
        const glm::vec3 read = EulerAngles(rotation);
        for (int axis = 0; axis < 3; ++axis) {
            // Angles come back in the range from 0 up to but not including 360, so a pitch of -10
            // reads as 350.
            EXPECT_GE(read[axis], 0.0f);
            EXPECT_LT(read[axis], 360.0f);
        }
    }
    // Away from the poles the very same angles are expected back.
    TestSupport::ExpectNear(EulerAngles(Euler({10, 20, 30})), {10, 20, 30}, 1e-3f);
}

TEST(MathHelpersTest, LookRotationFacesTheGivenDirection) {
    // Straight up and straight down are parallel to the up axis, which then cannot settle the
    // roll. The lengths differ from 1 to show that the input need not be normalized.
    const glm::vec3 directions[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, 1, 0}, {0, -3, 0}};
    for (const glm::vec3& direction : directions) {
        SCOPED_TRACE(::testing::Message()
                     << direction.x << "," << direction.y << "," << direction.z);
        const glm::quat rotation = LookRotation(direction);
        TestSupport::ExpectNear(rotation * Forward, glm::normalize(direction));
        EXPECT_NEAR(glm::length(rotation), 1.0f, 1e-5f);
        EXPECT_NEAR((rotation * Right).y, 0.0f, 1e-5f);  // no roll
    }
    // A zero vector has no direction; the result leaves forward as it is instead of turning into
    // NaN.
    TestSupport::ExpectNear(LookRotation({0, 0, 0}) * Forward, Forward);
}

TEST(MathHelpersTest, RoundingIsToEvenAndSaturates) {
    struct Case {
        float value;
        int32_t round;
        int32_t floor;
        int32_t ceil;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = 1e20f;
    // Halves go to the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2. NaN gives 0,
    // and values beyond the int range give the nearest end.
    const Case cases[] = {
        {0.5f, 0, 0, 1},
        {1.5f, 2, 1, 2},
        {2.5f, 2, 2, 3},
        {-0.5f, 0, -1, 0},
        {-1.5f, -2, -2, -1},
        {-2.6f, -3, -3, -2},
        {nan, 0, 0, 0},
        {huge, INT32_MAX, INT32_MAX, INT32_MAX},
        {-huge, INT32_MIN, INT32_MIN, INT32_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(RoundToInt(c.value), c.round);
        EXPECT_EQ(FloorToInt(c.value), c.floor);
        EXPECT_EQ(CeilToInt(c.value), c.ceil);
    }
    EXPECT_EQ(RoundToInt(glm::vec3(0.5f, 1.5f, -7.2f)), glm::ivec3(0, 2, -7));
    // Floor goes down, not towards zero: -0.5 becomes -1.
    EXPECT_EQ(FloorToInt(glm::vec3(-0.5f, 1.5f, 2.0f)), glm::ivec3(-1, 1, 2));
}

TEST(MathHelpersTest, ScalarHelpers) {
    EXPECT_FLOAT_EQ(Lerp(2.0f, 4.0f, 0.5f), 3.0f);
    // The fraction is clamped to 1; unclamped, the result would be 2 + 2 * 7 = 16.
    EXPECT_FLOAT_EQ(Lerp(2.0f, 4.0f, 7.0f), 4.0f);
    EXPECT_FLOAT_EQ(InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
    // Equal ends would divide by zero, so the result is 0.
    EXPECT_FLOAT_EQ(InverseLerp(2.0f, 2.0f, 3.0f), 0.0f);
    EXPECT_FLOAT_EQ(MoveTowards(0.0f, 1.0f, 0.25f), 0.25f);
    // A full step would reach 1.15, so it stops at the target.
    EXPECT_FLOAT_EQ(MoveTowards(0.9f, 1.0f, 0.25f), 1.0f);
    // The shorter way round: 10 - 350 = -340, and a full turn added gives 20. Swapping the angles
    // flips the sign.
    EXPECT_FLOAT_EQ(DeltaAngle(350.0f, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(DeltaAngle(10.0f, 350.0f), -20.0f);
    // 1 + 1e-7 is the next float after 1, so the comparison has to allow for rounding error.
    EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Approximately(1.0f, 1.001f));
}

}  // namespace
