#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/GameRunner.h"
#include "engine/Image.h"
#include "support/GameBinary.h"
#include "support/TempFolder.h"

namespace {

// Pixels of a rectangle (rows from the top) that pass a test.
template <typename Test>
int Count(const Engine::Image& image, int x0, int y0, int x1, int y1, Test test) {
    int count = 0;
    for (int y = y0; y < y1; y++) {
        for (int x = x0; x < x1; x++) {
            const uint8_t* p = image.Pixel(x, y);
            count += test(p[0], p[1], p[2]) ? 1 : 0;
        }
    }
    return count;
}

// The game in a window under Xvfb on the world of seed 42: by day a herd of
// zapples on the grass among the trees with the minimap at the HUD's edge, then at
// night a torch and a lit furnace placed on the grass, lighting it. Both
// pictures are kept with the test artefacts.
TEST(LivingWorldScreenshotTest, AHerdWithTheMinimapByDayAndATorchAndFurnaceLightingTheNight) {
    constexpr int Width = 640;
    constexpr int Height = 360;
    TestSupport::TempFolder folder;
    const std::filesystem::path artefacts = DELVEMARK_BINARY_DIR "/test-artefacts";
    std::filesystem::create_directories(artefacts);
    const std::filesystem::path herd = artefacts / "herd-minimap.png";
    const std::filesystem::path night = artefacts / "night-torch-furnace.png";
    std::filesystem::remove(herd);
    std::filesystem::remove(night);
    // The herd of two on open grass is looked at from above, flying over
    // it: from the ground the tall grass hides zapples, and they wander off
    // any fixed view. The night's lights go on the grass beside it.
    std::ofstream(folder.path / "shots.txt") << "give Torch 1\n"
                                                "give FurnaceLit 1\n"
                                                "teleport 266 100 262\n"
                                                "wait 6\n"
                                                "press fly\n"
                                                "teleport 271 98 271\n"
                                                "wait 0.3\n"
                                                "face animal\n"
                                                "wait 0.1\n"
                                                "screenshot "
                                             << herd.string()
                                             << "\n"
                                                "press fly\n"
                                                "teleport 266 100 272\n"
                                                "wait 3\n"
                                                "night\n"
                                                "select 1\n"
                                                "look 60 180\n"
                                                "place\n"
                                                "wait 0.7\n"
                                                "select 2\n"
                                                "look 50 145\n"
                                                "place\n"
                                                "wait 0.7\n"
                                                "look 25 165\n"
                                                "wait 0.5\n"
                                                "screenshot "
                                             << night.string() << "\nquit\n";
    int exitCode = 0;
    if (!TestSupport::RunGameInWindow(fmt::format("--seed 42 --view-distance 4 --script {}",
                                                  (folder.path / "shots.txt").string()),
                                      folder.path / "data", Width, Height, exitCode)) {
        GTEST_SKIP() << "no X server and no offscreen GL context available";
    }
    ASSERT_EQ(exitCode, 0) << TestSupport::ReadLog(folder.path / "data");

    std::optional<Engine::Image> day = Engine::ReadPng(herd);
    ASSERT_TRUE(day);
    ASSERT_EQ(day->width, Width);
    // The minimap: 80 pixels square at the right edge, 6 from it, its middle
    // 137 rows from the top; mostly the greens of grass and leaves.
    const int mapGreen = Count(*day, Width - 86, 97, Width - 6, 177,
                               [](int r, int g, int b) { return g > r && g > b && g > 60; });
    EXPECT_GT(mapGreen, 80 * 80 / 3) << "the minimap";
    // The zapples above the HUD: the yellow of their wool, which neither
    // grass, leaves nor pumpkins have.
    const int zapples = Count(*day, 0, 0, Width, Height - 40,
                              [](int r, int g, int b) { return r > 200 && g > 160 && b < 80; });
    EXPECT_GT(zapples, 600) << "the zapples of the herd";

    std::optional<Engine::Image> dark = Engine::ReadPng(night);
    ASSERT_TRUE(dark);
    // The night sky is dark, the grass near the lights is not.
    const int darkSky =
        Count(*dark, 0, 0, Width, 20, [](int r, int g, int b) { return r + g + b < 150; });
    EXPECT_GT(darkSky, Width * 20 * 3 / 4) << "a night sky";
    const int lit = Count(*dark, 0, Height / 2, Width, Height - 40,
                          [](int r, int g, int b) { return r + g + b > 300; });
    EXPECT_GT(lit, 4000) << "the ground lit by the torch and the furnace";
}

}  // namespace
