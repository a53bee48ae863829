#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/GameRunner.h"
#include "engine/Camera.h"
#include "engine/Image.h"
#include "support/GameBinary.h"
#include "support/RunCommand.h"
#include "support/TempFolder.h"

namespace {

using TestSupport::RunCommand;

// The run a world screenshot test makes: straight into the game scene, the
// camera at a fixed pose, the last frame saved. Until the world streams in
// the frame is sky.
TEST(GameSceneBinaryTest, OpensTheGameSceneAtAGivenCameraPoseAndSavesItsFrame) {
    TestSupport::TempFolder folder;
    const std::filesystem::path artefacts = DELVEMARK_BINARY_DIR "/test-artefacts";
    std::filesystem::create_directories(artefacts);
    const auto screenshot = artefacts / "windowed-game.png";
    std::filesystem::remove(screenshot);
    // SDL and Mesa keep some allocations until exit; they are not ours.
    const std::string run = fmt::format(
        "ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=offscreen {} --scene Game --camera 8 90 8 "
        "25 45 --frames 5 --fixed-delta 0.02 --width 320 --height 180 --screenshot {} "
        "--data-dir {}",
        TestSupport::GameBinary, screenshot.string(), folder.path.string());
    const int exitCode = RunCommand(run);
    if (exitCode == Delvemark::App::ExitWindowFailed) {
        GTEST_SKIP() << "no off-screen GL context available";
    }
    ASSERT_EQ(exitCode, 0) << TestSupport::ReadLog(folder.path);
    std::optional<Engine::Image> image = Engine::ReadPng(screenshot);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 320);
    EXPECT_EQ(image->height, 180);
    const Engine::Color sky = Engine::Camera::DefaultSkyColour;
    const uint8_t* top = image->Pixel(160, 2);
    EXPECT_NEAR(top[0], Engine::ToByte(sky.r), 1);
    EXPECT_NEAR(top[2], Engine::ToByte(sky.b), 1);
    EXPECT_NE(TestSupport::ReadLog(folder.path).find("Loaded scene Game"), std::string::npos);
}

TEST(GameSceneBinaryTest, AnUnknownSceneOrABrokenPoseIsReportedNotFollowed) {
    TestSupport::TempFolder folder;
    EXPECT_EQ(RunCommand(fmt::format("{} --headless --frames 1 --scene Nowhere --data-dir {}",
                                     TestSupport::GameBinary, folder.path.string())),
              Delvemark::App::ExitSceneFailed);
    EXPECT_NE(TestSupport::ReadLog(folder.path).find("Cannot load scene Nowhere"),
              std::string::npos);

    // A pose that is not five numbers inside the world is refused before anything opens.
    TestSupport::TempFolder other;
    EXPECT_NE(RunCommand(fmt::format("{} --headless --frames 2 --scene Game --camera 0 nan 0 0 0 "
                                     "--data-dir {}",
                                     TestSupport::GameBinary, other.path.string())),
              0);
    EXPECT_FALSE(std::filesystem::exists(other.path / "Worlds"));
}

}  // namespace
