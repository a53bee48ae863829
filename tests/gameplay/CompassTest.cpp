/*
 * Checks that one frame of the loop turns the needle about z by the player's yaw and leaves x and
 * y at zero, whatever the player's pitch.
 */
#include <gtest/gtest.h>

#include "engine/Clock.h"
#include "engine/FrameLoop.h"
#include "engine/GameObject.h"
#include "engine/MathHelpers.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"
#include "gameplay/Compass.h"

namespace {

TEST(CompassTest, TheNeedleTurnsAboutTheScreenAxisByThePlayersYaw) {
    Engine::Runtime runtime;
    Engine::FixedClock clock(0.02);
    Engine::FrameLoop loop(clock);
    Engine::GameObject& body = Engine::GameObject::Create("Player");
    Engine::GameObject& needle = Engine::GameObject::Create("Needle");
    auto& compass = Engine::GameObject::Create("Compass").AddComponent<Delvemark::Compass>();
    compass.player = &body.transform();
    compass.needleImage = &needle.transform();
    // The same body and needle serve all three headings, so each frame has to set the needle's
    // angle afresh: adding to the last one would give 315 instead of 225 on the third pass. The
    // 225 also needs angles reported from 0 to 360, not as -135.
    for (float yaw : {0.0f, 90.0f, 225.0f}) {
        // Looking down as well changes nothing: only the heading counts.
        body.transform().SetRotation(Engine::MathHelpers::Euler(35.0f, yaw, 0.0f));
        loop.RunFrame();
        const glm::vec3 angles = Engine::MathHelpers::EulerAngles(needle.transform().rotation());
        EXPECT_NEAR(angles.x, 0.0f, 1e-3f) << yaw;
        EXPECT_NEAR(angles.y, 0.0f, 1e-3f) << yaw;
        EXPECT_NEAR(angles.z, yaw, 1e-3f) << yaw;
    }
    EXPECT_EQ(Delvemark::Compass::Instance, &compass);
    loop.Shutdown();
}

}  // namespace
