#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Delvemark::App {

// Everything the command line decides. Each group of options fills its own
// fields; a subcommand sets `command`, which then runs instead of the game.
struct AppOptions {
    bool headless = false;
    int64_t frames = 0;  // 0: until the player quits
    std::string screenshotPath;
    std::string dataDir;
    double fixedDelta = 0.0;  // > 0: every frame lasts exactly this long
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    // The scene to open first; empty: the main menu.
    std::string startScene;
    // x, y, z, pitch, yaw of the game scene's camera; empty: its default pose.
    std::vector<float> cameraPose;
    // A WAV file that records everything the game plays; empty: none.
    std::string soundRecordingPath;

    std::function<int()> command;
};

}  // namespace Delvemark::App
