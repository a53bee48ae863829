/*
 * Steps a walking component by hand, one second at a time, to check that time left over from one
 * leg is spent on the next, that looking down costs no height, and that a walk without repeat
 * stays put at its end.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/MathHelpers.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"
#include "gameplay/ScriptedWalk.h"

namespace {

TEST(ScriptedWalkTest, WalksEachLegLevelThenTurnsAndStopsAtTheEnd) {
    Engine::Runtime runtime;
    Engine::GameObject& body = Engine::GameObject::Create("Walker");
    body.transform().SetRotation(Engine::MathHelpers::Euler(30.0f, 0.0f, 0.0f));  // looking down
    auto& walk = body.AddComponent<Delvemark::ScriptedWalk>();
    walk.blocksPerSecond = 10.0f;
    walk.legs = {{15.0f, 90.0f}, {5.0f, 0.0f}};
    walk.repeat = false;
    walk.Advance(1.0f);
    EXPECT_NEAR(body.transform().position().z, 10.0f, 1e-4f);
    EXPECT_NEAR(body.transform().position().y, 0.0f, 1e-4f);
    walk.Advance(1.0f);  // 5 more ahead, the turn to +x, then 5 along it
    EXPECT_NEAR(body.transform().position().z, 15.0f, 1e-4f);
    EXPECT_NEAR(body.transform().position().x, 5.0f, 1e-4f);
    EXPECT_TRUE(walk.Finished());
    // The legs add up to 15 + 5 = 20 blocks, so further time must not add distance.
    walk.Advance(1.0f);
    EXPECT_NEAR(body.transform().position().x, 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ(walk.DistanceWalked(), 20.0f);
}

}  // namespace
