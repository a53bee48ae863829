#include <gtest/gtest.h>

#include "engine/Clock.h"
#include "engine/FrameLoop.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/Transform.h"
#include "engine/headless/ScriptedWindow.h"
#include "gameplay/FlyingCamera.h"

namespace {

using Engine::KeyCode;

// The component in a running scene, steered by scripted key presses and
// mouse movement through the engine's input, one frame every 1/60 s.
class FlyingCameraTest : public testing::Test {
protected:
    void SetUp() override {
        Engine::SceneManager::RegisterScene("FlyingCameraTest", [this](Engine::Scene&) {
            Engine::GameObject& object = Engine::GameObject::Create("Main Camera");
            object.transform().SetPosition({10, 40, 10});
            camera = &object.AddComponent<Delvemark::FlyingCamera>();
        });
        ASSERT_TRUE(Engine::SceneManager::LoadSceneNow("FlyingCameraTest"));
    }

    void RunFrames(int frames) {
        for (int i = 0; i < frames; i++) {
            loop.RunFrame();
        }
    }

    Engine::Runtime runtime;
    Engine::FixedClock clock{1.0 / 60.0};
    Engine::ScriptedWindow window;
    Engine::FrameLoop loop{clock, &window};
    Delvemark::FlyingCamera* camera = nullptr;
};

TEST_F(FlyingCameraTest, StartsWhereTheScenePutItAndLocksTheCursor) {
    RunFrames(2);
    EXPECT_TRUE(Engine::Input::IsCursorLocked());
    EXPECT_NEAR(camera->transform().position().x, 10.0f, 1e-4f);
    EXPECT_NEAR(camera->transform().position().y, 40.0f, 1e-4f);
}

TEST_F(FlyingCameraTest, HeldKeysFlyAndTheMouseTurnsTheView) {
    window.PressKey(2, KeyCode::W);
    window.ReleaseKey(62, KeyCode::W);  // one second of W
    window.PressKey(70, KeyCode::Space);
    window.ReleaseKey(100, KeyCode::Space);  // half a second up
    RunFrames(110);
    const glm::vec3 afterKeys = camera->transform().position();
    EXPECT_NEAR(afterKeys.z, 10.0f + 12.0f, 0.5f);
    EXPECT_NEAR(afterKeys.y, 40.0f + 6.0f, 0.5f);
    EXPECT_NEAR(afterKeys.x, 10.0f, 1e-3f);

    // 600 px to the right: a quarter turn; then W flies along +x.
    window.MoveMouse(112, {600, 0});
    window.PressKey(115, KeyCode::W);
    window.ReleaseKey(145, KeyCode::W);
    RunFrames(50);
    EXPECT_NEAR(camera->motion.yawDegrees, 90.0f, 0.5f);
    const glm::vec3 forward = camera->transform().forward();
    EXPECT_NEAR(forward.x, 1.0f, 1e-3f);
    EXPECT_GT(camera->transform().position().x, afterKeys.x + 5.0f);

    // The world streams around the camera, heading along the ground.
    const Delvemark::PlayerPose pose = camera->StreamingPose();
    EXPECT_EQ(pose.position, camera->transform().position());
    EXPECT_NEAR(pose.forward.x, 1.0f, 1e-4f);
    EXPECT_NEAR(pose.forward.y, 0.0f, 1e-6f);
    EXPECT_NEAR(pose.right.z, -1.0f, 1e-4f);

    // Escape frees the cursor, and then the mouse no longer turns the view.
    window.PressKey(161, KeyCode::Escape);
    window.MoveMouse(163, {600, 0});
    RunFrames(10);
    EXPECT_FALSE(Engine::Input::IsCursorLocked());
    EXPECT_NEAR(camera->motion.yawDegrees, 90.0f, 0.5f);
}

}  // namespace
