#pragma once

#include <memory>
#include <optional>

#include "app/AppOptions.h"
#include "engine/Renderer.h"
#include "engine/Window.h"

namespace Delvemark::App {

struct WorldRunOptions;

// Exit codes of the game binary.
enum ExitCode : int {
    ExitOk = 0,
    ExitWindowFailed = 2,
    ExitScreenshotFailed = 3,
    ExitDataFolderFailed = 4,
    ExitSceneFailed = 5,
};

// The window and renderer a run draws with: null ones headless.
struct Display {
    std::unique_ptr<Engine::Window> window;
    std::unique_ptr<Engine::Renderer> renderer;
};
// None (logged) when the window cannot be opened.
std::optional<Display> OpenDisplay(const AppOptions& options);

// Hands --camera to the game scene (a pose with a value that is not a
// number is ignored, logged).
void ApplyCameraPose(const AppOptions& options);

// Points the engine at the data folder the options chose; false (logged) when
// it cannot be created.
bool PrepareDataFolder(const AppOptions& options);

// Opens the window (or not, headless), runs the menu scene until the player
// quits or the frame limit is reached, and writes the screenshot.
int RunGame(const AppOptions& options);
// The same on a display opened already.
int RunGame(const AppOptions& options, Display display);
// Straight into the game scene on the world ChooseWorldSlot picks, chosen
// only once the display is open, so a run that cannot show anything makes
// no world.
int RunGameInChosenWorld(const AppOptions& options, const WorldRunOptions& run);

// The whole program: command line, then a subcommand or the game.
int Main(int argc, char** argv);

}  // namespace Delvemark::App
