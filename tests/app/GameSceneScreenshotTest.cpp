#include <gtest/gtest.h>

#include <filesystem>

#include "app/GameSceneCapture.h"
#include "engine/Camera.h"
#include "support/TempFolder.h"

namespace {

constexpr int ShotWidth = 320;
constexpr int ShotHeight = 180;

// The game scene in a window-sized frame, through the same renderer and
// passes the game binary uses. Until the world streams in, the camera sees
// only sky; the PNG is kept in the build folder for a person to look at.
TEST(GameSceneScreenshotTest, TheGameSceneDrawsItsSkyFromTheFlyingCamera) {
    TestSupport::TempFolder folder;
    const TestCapture::Capture capture = TestCapture::CaptureGameScene(
        {{8.0f, 80.0f, 8.0f}, 20.0f, 45.0f}, 10, ShotWidth, ShotHeight, folder.path);
    if (!capture.skipReason.empty()) {
        GTEST_SKIP() << capture.skipReason;
    }
    ASSERT_EQ(capture.image.width, ShotWidth);
    ASSERT_EQ(capture.image.height, ShotHeight);
    Engine::WritePng(capture.image,
                     std::filesystem::path(DELVEMARK_BINARY_DIR) / "game_scene_screenshot.png");
    const Engine::Color sky = Engine::Camera::DefaultSkyColour;
    const uint8_t skyBytes[3] = {Engine::ToByte(sky.r), Engine::ToByte(sky.g),
                                 Engine::ToByte(sky.b)};
    EXPECT_GT(TestCapture::ShareOf(capture.image, TestCapture::PixelKind::Sky, skyBytes, 0, 0,
                                   ShotWidth, ShotHeight / 3),
              0.99f);
}

}  // namespace
