/*
 * Tests the debug overlay from its parts up to the running game: the frame rate averaging, the
 * text composed from a set of figures, and the panel that F3 switches in the game scene. The first
 * two need only plain values. The last loads the real scene with a camera pose and drives it frame
 * by frame with a fixed clock and scripted keys, so the frame numbers of the key presses and the
 * loop counts belong together.
 */
#include <gtest/gtest.h>

#include "app/DebugOverlay.h"
#include "app/FrameRateCounter.h"
#include "app/GameWorld.h"
#include "app/RenderedChunkSections.h"
#include "app/Scenes.h"
#include "engine/Camera.h"
#include "engine/Clock.h"
#include "engine/FrameLoop.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Transform.h"
#include "engine/headless/ScriptedWindow.h"
#include "gameplay/Player.h"
#include "support/TempFolder.h"

namespace {

using Delvemark::App::DebugOverlay;
using Delvemark::App::DebugOverlayStats;

TEST(FrameRateCounterTest, AveragesOverHalfSecondWindows) {
    Delvemark::App::FrameRateCounter counter;
    // 29 frames of 1/60 s make about 0.483 s, short of the half second, so the rate still reads 0.
    // The thirtieth completes the window: 30 frames in 0.5 s are 60 per second.
    for (int i = 0; i < 29; i++) {
        counter.AddFrame(1.0f / 60.0f);
    }
    EXPECT_FLOAT_EQ(counter.FramesPerSecond(), 0.0f);
    counter.AddFrame(1.0f / 60.0f);
    EXPECT_NEAR(counter.FramesPerSecond(), 60.0f, 0.1f);
    EXPECT_NEAR(counter.MillisecondsPerFrame(), 16.67f, 0.05f);
    counter.AddFrame(-1.0f);  // a clock that went backwards counts for nothing
    // One frame of 0.5 s fills a window alone, giving 1 / 0.5 = 2. Had the -1 been added, the sum
    // would stand at -0.5 and the old rate of 60 would remain.
    counter.AddFrame(0.5f);
    EXPECT_NEAR(counter.FramesPerSecond(), 2.0f, 0.01f);
}

TEST(DebugOverlayTest, TextShowsRatePositionChunksAndQueues) {
    DebugOverlayStats stats;
    stats.framesPerSecond = 59.6f;
    stats.millisecondsPerFrame = 16.78f;
    stats.position = {12.25f, 70.0f, -3.5f};
    // 12.25 lies exactly between two tenths and goes to the even digit, 12.2. Without a world, one
    // line stands in for the chunk and queue lines.
    EXPECT_EQ(DebugOverlay::ComposeText(stats),
              "60 fps  16.8 ms\nx 12.2  y 70.0  z -3.5\nno world");
    stats.hasWorld = true;
    stats.chunks = 289;
    // Four different lengths, so a swapped pair would show in the text.
    stats.queueLengths = {4, 3, 2, 1};
    EXPECT_EQ(DebugOverlay::ComposeText(stats),
              "60 fps  16.8 ms\nx 12.2  y 70.0  z -3.5\nchunks 289\n"
              "queues  generate 4  light 3  mesh 2  build 1");
}

// The game scene as the window opens it: the player's eyes at the pose from
// the command line, flying there, and an overlay that F3 shows and hides.
TEST(GameSceneTest, HasThePlayersEyesAtTheGivenPoseAndAnOverlayOnF3) {
    // Declared before the runtime, so the folder is removed only after the runtime has shut down.
    TestSupport::TempFolder folder;
    Engine::PlayerPrefs::UseFile(folder.path / "preferences.json");
    Engine::Runtime runtime;
    Delvemark::App::RegisterScenes();
    // The pose and the data folder have to be set before the scene loads, because it is built from
    // them.
    Delvemark::App::CurrentGameSceneSettings().cameraPose =
        Delvemark::App::CameraPose{{1.0f, 90.0f, 2.0f}, 30.0f, 0.0f};
    Delvemark::App::CurrentGameWorldOptions().session.dataFolder = folder.path;
    ASSERT_TRUE(Engine::SceneManager::LoadSceneNow(Delvemark::App::GameSceneName));
    // These settings are global and would carry over into later tests, so they are put back once
    // the scene has been built.
    Delvemark::App::CurrentGameSceneSettings().cameraPose.reset();
    Delvemark::App::CurrentGameWorldOptions() = {};

    // The camera rides on the player, which flies once it is in control.
    Engine::Camera* camera = Engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(camera->transform().parent(), nullptr);
    auto* player = camera->transform().parent()->gameObject().GetComponent<Delvemark::Player>();
    ASSERT_NE(player, nullptr);
    EXPECT_NE(player->flyingControls, nullptr);

    EXPECT_NE(
        Engine::SceneManager::ActiveScene().FindObjectOfType<Delvemark::App::ChunkFadeDriver>(),
        nullptr);
    auto* overlay = Engine::SceneManager::ActiveScene().FindObjectOfType<DebugOverlay>();
    ASSERT_NE(overlay, nullptr);
    auto* panel = overlay->gameObject().GetComponent<Engine::MeshRenderer>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->screenSpace);

    Engine::FixedClock clock(1.0 / 60.0);
    Engine::ScriptedWindow window;
    // The release in frame 4 makes the press in frame 40 a new one. The loops below stop after 2,
    // 37 and 42 frames: before the first press, between the two, and after the second.
    window.PressKey(3, Engine::KeyCode::F3);
    window.ReleaseKey(4, Engine::KeyCode::F3);
    window.PressKey(40, Engine::KeyCode::F3);
    Engine::FrameLoop loop(clock, &window);
    for (int frame = 0; frame < 2; frame++) {
        loop.RunFrame();
    }
    EXPECT_TRUE(player->world.startFlying);
    EXPECT_NEAR(camera->transform().position().y, 90.0f, 1e-4f);
    EXPECT_NEAR(camera->transform().forward().y, -0.5f, 1e-4f);  // 30 degrees down
    EXPECT_FALSE(panel->enabled());
    for (int frame = 0; frame < 35; frame++) {
        loop.RunFrame();
    }
    // The key was held for a frame and let go long ago, so the panel stays on by itself until the
    // next press.
    EXPECT_TRUE(panel->enabled());
    EXPECT_FALSE(panel->mesh->Empty());
    EXPECT_NE(overlay->CurrentText().find("x 1.0  y 90.0  z 2.0"), std::string::npos)
        << overlay->CurrentText();
    EXPECT_NE(overlay->CurrentText().find(" fps  "), std::string::npos) << overlay->CurrentText();
    for (int frame = 0; frame < 5; frame++) {
        loop.RunFrame();
    }
    EXPECT_FALSE(panel->enabled());
}

}  // namespace
