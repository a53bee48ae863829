#include "app/CommandLine.h"

#include "app/MapCommand.h"
#include "app/WorldRun.h"
#include "app/WorldsCommand.h"

namespace Delvemark::App {

void BuildCommandLine(CLI::App& app, AppOptions& options) {
    app.description(
        "Delvemark: a voxel sandbox and survival game. Without options it opens a window and "
        "continues the world played last, or makes a new one when there is none.");
    RegisterPlayOptions(app, options);
    RegisterWorldsCommand(app, options);
    RegisterMapCommand(app, options.command);
    RegisterWorldOptions(app, options);
}

void RegisterPlayOptions(CLI::App& app, AppOptions& options) {
    app.add_flag("--headless", options.headless,
                 "Run the same scenes without a window (no display needed)");
    app.add_option("--frames", options.frames, "Stop after this many frames")
        ->check(CLI::PositiveNumber);
    app.add_option("--screenshot", options.screenshotPath,
                   "Write the last frame to this PNG file when the game ends");
    app.add_option("--data-dir", options.dataDir,
                   "Keep worlds, preferences and the log in this folder "
                   "(default: $DELVEMARK_DATA_DIR, else ~/.local/share/delvemark)");
    app.add_option("--fixed-delta", options.fixedDelta,
                   "Advance the game clock by exactly this many seconds per frame")
        ->check(CLI::Range(0.0001, 1.0));
    app.add_option("--width", options.width, "Window width in pixels")
        ->check(CLI::Range(16, 16384));
    app.add_option("--height", options.height, "Window height in pixels")
        ->check(CLI::Range(16, 16384));
    app.add_flag("--fullscreen", options.fullscreen, "Start in fullscreen");
    app.add_option("--scene", options.startScene,
                   "Open this scene first (Menu, Game) instead of the world played last");
    app.add_option("--camera", options.cameraPose,
                   "Place the game scene's camera: x y z pitch yaw (degrees)")
        ->expected(5);
}

std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& options) {
    CLI::App app;
    BuildCommandLine(app, options);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error);
    }
    if (!options.command && options.startScene.empty()) {
        ContinueTheLastWorld(options);
    }
    return std::nullopt;
}

}  // namespace Delvemark::App
