/*
 * Pins down the camera's axis conventions and depth range with points whose place on screen is
 * easy to predict. Angles become a rotation, the rotation and position become a view-projection
 * matrix, and a helper carries world points through it to normalised coordinates. The conventions
 * are left-handed: x right, y up and z forward when unturned.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/CameraView.h"
#include "support/ExpectVec.h"

namespace {

using namespace Engine;

// The division by w gives the perspective. It suits points in front of the camera; behind it w is
// negative and the division would mirror the point.
glm::vec3 ToNdc(const CameraView& camera, const glm::vec3& world) {
    const glm::vec4 clip = camera.ViewProjection() * glm::vec4(world, 1.0f);
    return glm::vec3(clip) / clip.w;
}

TEST(CameraViewTest, EulerAnglesTurnTheForwardAxisAsTheWorldExpects) {
    struct Case {
        float pitch;
        float yaw;
        glm::vec3 forward;
    };
    const Case cases[] = {
        {0, 0, {0, 0, 1}},    {0, 90, {1, 0, 0}},  // positive yaw turns right, towards +x
        {0, -90, {-1, 0, 0}}, {0, 180, {0, 0, -1}},
        {90, 0, {0, -1, 0}},  // positive pitch looks down
        {-90, 0, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pitch << " " << c.yaw);
        TestSupport::ExpectNear(CameraMath::Forward(CameraMath::RotationFromEuler(c.pitch, c.yaw)),
                                c.forward, 1e-5f);
    }
    // Turning right by 90 degrees takes forward from +z to +x, so right goes from +x to -z and up
    // stays put.
    const glm::quat turned = CameraMath::RotationFromEuler(0, 90);
    TestSupport::ExpectNear(CameraMath::Right(turned), {0, 0, -1}, 1e-5f);
    TestSupport::ExpectNear(CameraMath::Up(turned), {0, 1, 0}, 1e-5f);
}

TEST(CameraViewTest, PointsAheadLandInTheMiddleRightIsRightAndUpIsUp) {
    CameraView camera;
    camera.position = {10, 20, 30};
    camera.rotation = CameraMath::RotationFromEuler(0, 90);  // looking along +x
    camera.aspect = 1.0f;
    // Ten units straight ahead of the camera, so it must land at the centre and between the two
    // depth limits.
    const glm::vec3 ahead = ToNdc(camera, {20, 20, 30});
    EXPECT_NEAR(ahead.x, 0.0f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.0f, 1e-5f);
    EXPECT_GT(ahead.z, -1.0f);
    EXPECT_LT(ahead.z, 1.0f);
    // Looking along +x, the camera's right is -z.
    EXPECT_GT(ToNdc(camera, {20, 20, 28}).x, 0.1f);
    EXPECT_GT(ToNdc(camera, {20, 22, 30}).y, 0.1f);
    // Farther points get a larger depth; points behind leave the clip range.
    EXPECT_GT(ToNdc(camera, {60, 20, 30}).z, ahead.z);
    // Ten units behind the camera. The undivided w is tested, since its sign is what tells
    // clipping that the point is behind.
    const glm::vec4 behind = camera.ViewProjection() * glm::vec4(0, 20, 30, 1);
    EXPECT_LT(behind.w, 0.0f);
}

// Relies on the default camera standing at the origin and looking along +z, so that a point's z is
// its distance. Depth runs from -1 at the near plane to 1 at the far plane.
TEST(CameraViewTest, NearAndFarPlanesMapToTheEndsOfTheDepthRange) {
    CameraView camera;
    camera.nearPlane = 0.5f;
    camera.farPlane = 200.0f;
    EXPECT_NEAR(ToNdc(camera, {0, 0, 0.5f}).z, -1.0f, 1e-4f);
    EXPECT_NEAR(ToNdc(camera, {0, 0, 200.0f}).z, 1.0f, 1e-4f);
}

TEST(CameraViewTest, DegenerateSettingsStillGiveFiniteMatrices) {
    // A perspective matrix divides by the aspect, by the tangent of half the view angle and by the
    // distance between the planes, all zero here in turn or together. NaN is listed because it
    // fails ordinary comparisons, so a plain "aspect <= 0" test lets it through.
    for (float aspect : {0.0f, -1.0f, NAN}) {
        const glm::mat4 projection = CameraMath::PerspectiveMatrix(0.0f, aspect, 0.0f, 0.0f);
        for (int c = 0; c < 4; c++) {
            for (int r = 0; r < 4; r++) {
                EXPECT_TRUE(std::isfinite(projection[c][r]));
            }
        }
    }
}

}  // namespace
