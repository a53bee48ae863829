#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/GameRunner.h"
#include "engine/Image.h"
#include "screens/ScreenWidgets.h"
#include "support/GameBinary.h"
#include "support/TempFolder.h"

namespace {

constexpr int ScreensWidth = 1280;
constexpr int ScreensHeight = 720;

// Pixels of the screens' light text: bright and nearly grey.
int TextPixels(const Engine::Image& image) {
    int count = 0;
    for (int y = 0; y < image.height; y++) {
        for (int x = 0; x < image.width; x++) {
            const uint8_t* p = image.Pixel(x, y);
            count += p[0] > 215 && p[1] > 215 && p[2] > 205 && std::abs(p[0] - p[2]) < 30;
        }
    }
    return count;
}

// Pixels of empty cells and buttons: the screens' flat grey-blue tints, or
// the HUD's grey slots.
int CellPixels(const Engine::Image& image) {
    int count = 0;
    for (int y = 0; y < image.height; y++) {
        for (int x = 0; x < image.width; x++) {
            const uint8_t* p = image.Pixel(x, y);
            const bool greyBlue = p[0] >= 40 && p[0] <= 100 && p[1] >= p[0] - 2 &&
                                  p[1] <= p[0] + 14 && p[2] >= p[1] + 4 && p[2] <= p[1] + 24;
            count += greyBlue;
        }
    }
    return count;
}

// Every screen under a real window: the main menu, the world list and the
// new-world dialog from the menu; then in the world of seed 42 the HUD, the
// inventory, crafting, chest, furnace and options screens. Each picture is
// kept with the test artefacts and shows the screens' text (the HUD has
// none) and their cells or buttons.
TEST(ScreensScreenshotTest, EveryScreenShowsItsTextAndItsCells) {
    TestSupport::TempFolder folder;
    const std::filesystem::path artefacts = DELVEMARK_BINARY_DIR "/test-artefacts/screens";
    std::filesystem::create_directories(artefacts);
    const auto shot = [&artefacts](const char* name) { return (artefacts / name).string(); };
    std::ofstream(folder.path / "menu.txt")
        << "wait 0.3\nscreenshot " << shot("main-menu.png")
        << "\nclick MainMenu/Panel/Worlds\nwait 0.3\nscreenshot " << shot("world-list.png")
        << "\nclick Worlds/Panel/Buttons/Back\nclick MainMenu/Panel/NewWorld\nwait 0.3\n"
           "screenshot "
        << shot("new-world.png") << "\nquit\n";
    std::ofstream(folder.path / "world.txt")
        << "wait 0.6\nscreenshot " << shot("hud.png") << "\nopen inventory\nwait 0.3\nscreenshot "
        << shot("inventory.png") << "\nopen none\nkey C\nwait 0.3\nscreenshot "
        << shot("crafting.png") << "\nopen none\nopen chest\nwait 0.3\nscreenshot "
        << shot("chest.png") << "\nopen none\nopen furnace\nwait 0.3\nscreenshot "
        << shot("furnace.png") << "\nopen none\nkey Escape\nwait 0.3\nscreenshot "
        << shot("options.png") << "\nquit\n";

    const std::filesystem::path data = folder.path / "data";
    int exitCode = 0;
    if (!TestSupport::RunGameInWindow(
            fmt::format("--script {}", (folder.path / "menu.txt").string()), data, ScreensWidth,
            ScreensHeight, exitCode)) {
        GTEST_SKIP() << "no X server and no offscreen GL context available";
    }
    ASSERT_EQ(exitCode, 0) << TestSupport::ReadLog(data);
    ASSERT_TRUE(TestSupport::RunGameInWindow(fmt::format("--seed 42 --view-distance 3 --script {}",
                                                         (folder.path / "world.txt").string()),
                                             data, ScreensWidth, ScreensHeight, exitCode));
    ASSERT_EQ(exitCode, 0) << TestSupport::ReadLog(data);

    struct Expected {
        const char* file;
        int text;   // at least this many text pixels
        int cells;  // and of cells or buttons
    };
    const Expected screens[] = {
        {"main-menu.png", 1500, 40000}, {"world-list.png", 1500, 20000},
        {"new-world.png", 1000, 10000}, {"hud.png", 0, 3000},
        {"inventory.png", 800, 60000},  {"crafting.png", 800, 60000},
        {"chest.png", 800, 60000},      {"furnace.png", 800, 40000},
        {"options.png", 1200, 30000},
    };
    for (const Expected& screen : screens) {
        SCOPED_TRACE(screen.file);
        const std::optional<Engine::Image> image = Engine::ReadPng(artefacts / screen.file);
        ASSERT_TRUE(image);
        ASSERT_EQ(image->width, ScreensWidth);
        const int text = TextPixels(*image);
        const int cells = CellPixels(*image);
        std::cout << screen.file << ": " << text << " text pixels, " << cells << " cell pixels\n";
        EXPECT_GE(text, screen.text);
        EXPECT_GE(cells, screen.cells);
    }
}

}  // namespace
