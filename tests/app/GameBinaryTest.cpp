/*
 * Runs the built game as a child process and judges it from outside: by its exit code, its log,
 * the PNG it saves and the files it leaves. Each test passes a temporary data folder, so no log or
 * world carries over between tests. The display is chosen through environment variables on the
 * command line, and ExitWindowFailed tells a window that could not open from other failures.
 */
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/GameRunner.h"
#include "engine/Camera.h"
#include "engine/Image.h"
#include "screens/MainMenuScreen.h"
#include "support/GameBinary.h"
#include "support/RunCommand.h"
#include "support/TempFolder.h"

namespace {

using TestSupport::HasProgram;
using TestSupport::RunCommand;

// Samples the first, centre and last pixels, for 64 x 48 at (0,0), (32,24) and (63,47), and allows
// one step of rounding per channel. A failed ASSERT leaves only this helper; the calling test goes
// on.
void ExpectSkyColouredFrame(const std::filesystem::path& path, int width, int height) {
    std::optional<Engine::Image> image = Engine::ReadPng(path);
    ASSERT_TRUE(image) << path;
    EXPECT_EQ(image->width, width);
    EXPECT_EQ(image->height, height);
    const Engine::Color sky = Engine::Camera::DefaultSkyColour;
    const int expected[3] = {Engine::ToByte(sky.r), Engine::ToByte(sky.g), Engine::ToByte(sky.b)};
    for (const auto& [x, y] : {std::pair{0, 0}, {width / 2, height / 2}, {width - 1, height - 1}}) {
        const uint8_t* pixel = image->Pixel(x, y);
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(pixel[channel], expected[channel], 1)
                << "pixel " << x << "," << y << " channel " << channel;
        }
    }
}

TEST(GameBinaryTest, HeadlessRunWritesTheLastFrameAndKeepsToItsDataFolder) {
    TestSupport::TempFolder folder;
    const auto screenshot = folder.path / "headless.png";
    const auto data = folder.path / "data";
    const int exitCode = RunCommand(fmt::format(
        "{} --headless --frames 5 --fixed-delta 0.02 --width 64 --height 48 --screenshot {} "
        "--data-dir {}",
        TestSupport::GameBinary, screenshot.string(), data.string()));
    ASSERT_EQ(exitCode, 0);
    ExpectSkyColouredFrame(screenshot, 64, 48);
    EXPECT_TRUE(std::filesystem::exists(data / "delvemark.log"));
}

TEST(GameBinaryTest, TheDataFolderCanComeFromTheEnvironment) {
    TestSupport::TempFolder folder;
    // The assignment in front of the command holds for that one child process, so the environment
    // of the test program and of later tests stays as it was.
    const int exitCode = RunCommand(fmt::format("DELVEMARK_DATA_DIR={} {} --headless --frames 1",
                                                folder.path.string(), TestSupport::GameBinary));
    ASSERT_EQ(exitCode, 0);
    EXPECT_TRUE(std::filesystem::exists(folder.path / "delvemark.log"));
}

// The menu scene in a window: the main menu's backdrop fills the corners,
// its buttons the middle.
TEST(GameBinaryTest, WindowedRunShowsTheMainMenuAndSavesAScreenshot) {
    TestSupport::TempFolder folder;
    const std::filesystem::path artefacts = DELVEMARK_BINARY_DIR "/test-artefacts";
    std::filesystem::create_directories(artefacts);
    const auto screenshot = artefacts / "windowed-menu.png";
    // The artefacts folder outlives the test, so an older picture goes first; otherwise a run that
    // saved nothing could pass on the file of an earlier run.
    std::filesystem::remove(screenshot);
    // SDL, D-Bus and Mesa keep some allocations until exit; they are not ours.
    const std::string run = fmt::format(
        "ASAN_OPTIONS=detect_leaks=0 {} --scene Menu --frames 5 --width 320 --height 240 "
        "--screenshot {} "
        "--data-dir {}",
        TestSupport::GameBinary, screenshot.string(), (folder.path / "data").string());

    int exitCode = 0;
    // A virtual X server is preferred, then the display at hand, then SDL's offscreen driver. Only
    // the last may skip: there a failed window can mean a machine without GL, while with an X
    // server it counts as a failure.
    if (HasProgram("xvfb-run")) {
        // The command begins with a variable assignment, which only a shell understands; xvfb-run
        // starts a program, so env applies the assignment and then runs the game.
        exitCode = RunCommand("xvfb-run -a -s '-screen 0 1024x768x24' env " + run);
    } else if (std::getenv("DISPLAY")) {
        exitCode = RunCommand(run);
    } else {
        exitCode = RunCommand("SDL_VIDEODRIVER=offscreen " + run);
        if (exitCode == Delvemark::App::ExitWindowFailed) {
            GTEST_SKIP() << "no X server and no offscreen GL context available";
        }
    }
    ASSERT_EQ(exitCode, 0);
    std::optional<Engine::Image> image = Engine::ReadPng(screenshot);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 320);
    ASSERT_EQ(image->height, 240);
    const Engine::Color backdrop = Delvemark::Screens::MainMenuScreen::BackdropColour;
    for (const auto& [x, y] : {std::pair{0, 0}, {319, 239}}) {
        const uint8_t* pixel = image->Pixel(x, y);
        EXPECT_NEAR(pixel[0], Engine::ToByte(backdrop.r), 1) << x << "," << y;
        EXPECT_NEAR(pixel[2], Engine::ToByte(backdrop.b), 1) << x << "," << y;
    }
    const uint8_t* middle = image->Pixel(160, 120);
    EXPECT_NE(middle[2], Engine::ToByte(backdrop.b)) << "a button";
}

TEST(GameBinaryTest, AWindowThatCannotOpenGivesAClearMessageNotACrash) {
    TestSupport::TempFolder folder;
    // Naming the x11 driver while both display variables are gone leaves SDL nothing to fall back
    // to, so opening the window has to fail.
    const int exitCode = RunCommand(fmt::format(
        "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 {} --frames 1 --data-dir {}",
        TestSupport::GameBinary, folder.path.string()));
    EXPECT_EQ(exitCode, Delvemark::App::ExitWindowFailed);
    const std::optional<std::string> log = [&]() -> std::optional<std::string> {
        std::ifstream stream(folder.path / "delvemark.log");
        return std::string(std::istreambuf_iterator<char>(stream), {});
    }();
    ASSERT_TRUE(log);
    EXPECT_NE(log->find("Cannot open the game window"), std::string::npos) << *log;
    EXPECT_NE(log->find("--headless"), std::string::npos);
}

// No X11 or Wayland (no socket to find either) and no driver asked for: SDL
// would fall back to drawing into memory, and the game would run on unseen.
TEST(GameBinaryTest, WithoutADisplayTheGameSaysSoInOneLineAndMakesNoWorld) {
    TestSupport::TempFolder folder;
    // The doubled braces are fmt's escape for single ones. They group the command for the shell,
    // and the redirection inside brings error output into the captured text.
    const TestSupport::CommandOutput output = TestSupport::RunCapturingOutput(
        fmt::format("{{ env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER "
                    "ASAN_OPTIONS=detect_leaks=0 {} --frames 5 --data-dir {} 2>&1; }}",
                    TestSupport::GameBinary, folder.path.string()));
    EXPECT_EQ(output.exitCode, Delvemark::App::ExitWindowFailed) << output.text;
    std::vector<std::string> errors;
    std::istringstream lines(output.text);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("[error]") != std::string::npos) {
            errors.push_back(line);
        }
    }
    // Stops here unless there is exactly one error line, which also makes errors[0] valid below. A
    // second report of the same failure would break the count.
    ASSERT_EQ(errors.size(), 1u) << output.text;
    EXPECT_NE(errors[0].find("Cannot open the game window: no display was found"),
              std::string::npos)
        << errors[0];
    EXPECT_NE(errors[0].find("Run with --headless"), std::string::npos) << errors[0];
    // No Worlds folder shows that the game gave up before it created a world on disk.
    EXPECT_FALSE(std::filesystem::exists(folder.path / "Worlds"));
}

}  // namespace
