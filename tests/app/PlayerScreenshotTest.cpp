#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/GameRunner.h"
#include "engine/Camera.h"
#include "engine/Image.h"
#include "support/GameBinary.h"
#include "support/PixelCount.h"
#include "support/TempFolder.h"

namespace {

// Pixels of a rectangle (rows from the top) close to a colour.
// Ground: neither the blues of sky and water nor the HUD's white.
int GroundPixels(const Engine::Image& image, int y1) {
    int count = 0;
    for (int y = 0; y < y1; y++) {
        for (int x = 0; x < image.width; x++) {
            const uint8_t* p = image.Pixel(x, y);
            const bool blue = p[2] > p[0] + 30 && p[2] > p[1];
            count += !blue;
        }
    }
    return count;
}

// The game in a window under Xvfb, from the player's eyes: a new player on
// the world of seed 42 goes to a river near where it spawned and swims up
// to the surface, looking at the bank. The frame shows the ground of the
// bank, the crosshair and all four bars, air among them. The picture is
// kept with the test artefacts.
TEST(PlayerScreenshotTest, FromThePlayersEyesTheGroundTheCrosshairAndTheFourBarsShow) {
    constexpr int Width = 640;
    constexpr int Height = 360;
    TestSupport::TempFolder folder;
    const std::filesystem::path artefacts = DELVEMARK_BINARY_DIR "/test-artefacts";
    std::filesystem::create_directories(artefacts);
    const std::filesystem::path screenshot = artefacts / "player-eyes.png";
    std::filesystem::remove(screenshot);
    {
        std::ofstream(folder.path / "eyes.txt") << "wait 2\n"
                                                   "teleport 160 86 182   # over the river\n"
                                                   "wait 3\n"
                                                   "look 15 -90\n"
                                                   "hold jump 0.3         # up to the surface\n"
                                                   "wait 0.3\n"
                                                   "report\n"
                                                   "screenshot "
                                                << screenshot.string() << "\nquit\n";
    }
    int exitCode = 0;
    if (!TestSupport::RunGameInWindow(fmt::format("--seed 42 --view-distance 4 --script {}",
                                                  (folder.path / "eyes.txt").string()),
                                      folder.path / "data", Width, Height, exitCode)) {
        GTEST_SKIP() << "no X server and no offscreen GL context available";
    }
    ASSERT_EQ(exitCode, 0) << TestSupport::ReadLog(folder.path / "data");
    std::optional<Engine::Image> image = Engine::ReadPng(screenshot);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, Width);
    ASSERT_EQ(image->height, Height);

    // The HUD at half its reference size: icons of 9 pixels, health and
    // hunger on rows 323..331, armour and air on rows 312..320; health and
    // armour on x 226..315, hunger and air on x 324..413.
    EXPECT_GT(TestSupport::PixelsNear(*image, 224, 321, 318, 334, 214, 30, 36), 100) << "hearts";
    EXPECT_GT(TestSupport::PixelsNear(*image, 322, 321, 416, 334, 176, 98, 48), 100)
        << "drumsticks";
    EXPECT_GT(TestSupport::PixelsNear(*image, 224, 310, 318, 323, 196, 200, 206), 100) << "armour";
    EXPECT_GT(TestSupport::PixelsNear(*image, 322, 310, 416, 323, 96, 170, 255), 100) << "bubbles";
    const uint8_t* centre = image->Pixel(Width / 2, Height / 2);
    EXPECT_GT(centre[0] + centre[1] + centre[2], 600) << "the crosshair";
    // The bank: dirt, stone and grass fill much of the view above the bars.
    EXPECT_GT(GroundPixels(*image, 300), Width * 300 / 6) << "the ground";
}

}  // namespace
