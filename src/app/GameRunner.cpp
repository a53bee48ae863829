/*
 * Carries the program from argv to its exit code. Main parses the options, prepares the data
 * folder, then runs either the chosen subcommand or the game. RunGame builds sound, runtime, clock
 * and loop around an open display, loads the first scene and runs frames until the loop stops or
 * the frame limit is reached. Stop signals, hotkeys and display requests are handled in a hook on
 * the loop. The data folder must be prepared before other code asks for its path, because an
 * override is set there.
 */
#include "app/GameRunner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <ctime>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "app/CommandLine.h"
#include "app/Scenes.h"
#include "app/SoundDevice.h"
#include "app/WorldRun.h"
#include "app/WorldSession.h"
#include "engine/Clock.h"
#include "engine/DataFolders.h"
#include "engine/FileSystem.h"
#include "engine/FrameLoop.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/headless/HeadlessRenderer.h"
#include "engine/headless/HeadlessWindow.h"
#include "engine/ui/Font.h"

#ifdef DELVEMARK_WINDOWED
#include "engine/gl/GlRenderer.h"
#include "engine/gl/GlWorldPass.h"
#include "engine/sdl/SdlWindow.h"
#endif

namespace Delvemark::App {
namespace {

// Headless runs on a real clock would otherwise spin a core at full speed.
constexpr int HeadlessFrameRate = 60;
// A cap for windows whose swap does not wait for the display (Xvfb, some drivers).
constexpr int WindowFrameRateCap = 300;

std::atomic<bool> stopSignalled{false};

// Only stores a flag, since very little else is allowed inside a signal handler. The frame hook
// reads it and asks the engine to quit, so the stop takes the normal way out.
extern "C" void OnStopSignal(int) {
    stopSignalled.store(true);
}

}  // namespace

std::optional<Display> OpenDisplay(const AppOptions& options) {
    Display display;
    // Handled before the build switch below, so headless runs work with or without window support
    // compiled in.
    if (options.headless) {
        display.window = std::make_unique<Engine::HeadlessWindow>(options.width, options.height);
        display.renderer =
            std::make_unique<Engine::HeadlessRenderer>(options.width, options.height);
        return display;
    }
#ifdef DELVEMARK_WINDOWED
    Engine::WindowSettings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.fullscreen = options.fullscreen;
    std::string error;
    std::unique_ptr<Engine::SdlWindow> window = Engine::SdlWindow::Create(settings, error);
    if (!window) {
        Engine::Log::Error(fmt::format(
            "Cannot open the game window: {}. Run with --headless to play without one.", error));
        return std::nullopt;
    }
    display.window = std::move(window);
    // Created after the window, because OpenGL calls need a context to exist.
    auto renderer = std::make_unique<Engine::GlRenderer>();
    renderer->AddPass(std::make_unique<Engine::Gl::GlWorldPass>());
    display.renderer = std::move(renderer);
    return display;
#else
    Engine::Log::Error(
        "This build has no window support. Run with --headless to play without a window.");
    return std::nullopt;
#endif
}

namespace {

std::filesystem::path ScreenshotFilePath() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Fills the caller's own struct, where plain localtime would return a shared buffer. The stamp
    // takes 19 characters and a terminator, well within the 32 bytes.
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    return Engine::DataFolders::PersistentDataFolder() / "Screenshots" /
           fmt::format("delvemark_{}.png", stamp);
}

void SaveHotkeyScreenshot(const Engine::Image& image) {
    const std::filesystem::path path = ScreenshotFilePath();
    // The folder is made first, and the image is written only if that worked.
    if (Engine::FileSystem::EnsureDirectory(path.parent_path()) && Engine::WritePng(image, path)) {
        Engine::Log::Info(fmt::format("Saved screenshot {}", path.string()));
    }
}

}  // namespace

void ApplyCameraPose(const AppOptions& options) {
    // An empty pose counts as finite here, then fails the size test below, so without --camera the
    // scene settings are left as they are and nothing is logged.
    const bool poseIsFinite = std::all_of(options.cameraPose.begin(), options.cameraPose.end(),
                                          [](float value) { return std::isfinite(value); });
    if (!poseIsFinite) {
        Engine::Log::Warning("Ignoring the camera pose: it has a value that is not a number");
    } else if (options.cameraPose.size() == 5) {
        CurrentGameSceneSettings().cameraPose =
            CameraPose{{options.cameraPose[0], options.cameraPose[1], options.cameraPose[2]},
                       options.cameraPose[3],
                       options.cameraPose[4]};
    }
}

bool PrepareDataFolder(const AppOptions& options) {
    if (!options.dataDir.empty()) {
        // Set before the folder is asked for below, so the folder check and the log file both use
        // the override.
        Engine::DataFolders::SetDataFolderOverride(std::filesystem::path(options.dataDir));
    }
    const std::filesystem::path folder = Engine::DataFolders::PersistentDataFolder();
    if (!Engine::FileSystem::EnsureDirectory(folder)) {
        return false;
    }
    // A missing log file is only a warning, while a missing data folder stops the program.
    if (!Engine::Log::OpenFile((folder / "delvemark.log").string())) {
        Engine::Log::Warning(fmt::format("Cannot write the log file in {}", folder.string()));
    }
    return true;
}

void ApplyDisplayRequests(const AppOptions& options, Engine::FrameLoop& loop,
                          Engine::Window& window) {
    // The request is taken even in a headless run, where it is then dropped.
    if (const std::optional<bool> fullscreen = Engine::Application::TakeFullscreenRequest()) {
        if (!options.headless && window.IsFullscreen() != *fullscreen) {
            window.SetFullscreen(*fullscreen);
        }
    }
    if (const std::optional<int> cap = Engine::Application::TakeFrameRateCapRequest()) {
        // A fixed clock and headless runs keep their own pace.
        if (!options.headless && options.fixedDelta <= 0.0) {
            // A cap of 0 or less falls back to 300; a cap of 144 is used as it is.
            loop.SetTargetFrameRate(*cap > 0 ? *cap : WindowFrameRateCap);
        }
    }
}

int RunGame(const AppOptions& options) {
    std::optional<Display> display = OpenDisplay(options);
    if (!display) {
        return ExitWindowFailed;
    }
    return RunGame(options, std::move(*display));
}

int RunGameInChosenWorld(const AppOptions& options, const WorldRunOptions& run) {
    std::optional<Display> display = OpenDisplay(options);
    if (!display) {
        return ExitWindowFailed;
    }
    // The display is opened first, so a window that fails to open leaves the world choice unmade.
    if (!ChooseWorldSlot(Engine::DataFolders::PersistentDataFolder(), run)) {
        return WorldRunNoWorld;
    }
    return RunGame(options, std::move(*display));
}

int RunGame(const AppOptions& options, Display display) {
    // Opened before the runtime and closed after it, so every sound source is
    // gone before its device.
    std::unique_ptr<Engine::Audio> audio = OpenSoundDevice(options);
    Engine::Runtime runtime;
    runtime.audio = audio.get();
    RegisterScenes();
    // Texts fall back to the segment font (logged) when the font is missing.
    Engine::Font::LoadDefault();

    std::unique_ptr<Engine::Clock> clock;
    if (options.fixedDelta > 0.0) {
        clock = std::make_unique<Engine::FixedClock>(options.fixedDelta);
    } else {
        clock = std::make_unique<Engine::RealClock>();
    }
    // The loop works with the clock, window and renderer without owning them; all three are
    // destroyed after it, being declared earlier or held by the parameter.
    Engine::FrameLoop loop(*clock, display.window.get(), display.renderer.get());
    // With a fixed clock no target rate is set: 100 frames at 0.02 advance the game by 2 seconds,
    // however long they take to run.
    if (options.fixedDelta <= 0.0) {
        loop.SetTargetFrameRate(options.headless ? HeadlessFrameRate : WindowFrameRateCap);
    }
    if (options.headless) {
        // Nothing is shown, so chunk work need not wait for the next frame.
        loop.SetSkipWaitCheck([] {
            const WorldSession* session = WorldSession::OpenWorld();
            return session != nullptr && session->MakingChunks();
        });
    }

    // Cleared before the handlers are installed, so a signal from an earlier run in this process
    // cannot end this one, and a new one is not wiped.
    stopSignalled.store(false);
    WorldSession::ResetFailures();
    // A closed terminal (SIGHUP) quits as Ctrl-C does: the world is saved.
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    std::signal(SIGHUP, OnStopSignal);

    bool hotkeyScreenshot = false;
    // The game may quit on any frame, so which one is last is not known beforehand. With
    // --screenshot every frame is captured and the newest is kept.
    const bool keepEveryFrame = !options.screenshotPath.empty();
    Engine::Window& window = *display.window;
    loop.SetEarlyFrameHook([&] {
        if (stopSignalled.load()) {
            Engine::Application::Quit();
        }
        if (Engine::Input::GetKeyDown(Engine::KeyCode::F11)) {
            window.ToggleFullscreen();
        }
        ApplyDisplayRequests(options, loop, window);
        if (Engine::Input::GetKeyDown(Engine::KeyCode::F2)) {
            // Stays set until a capture arrives, so the request is repeated on the next frame if
            // this one yields no image.
            hotkeyScreenshot = true;
        }
        if (hotkeyScreenshot || keepEveryFrame) {
            loop.RequestCapture();
        }
    });

    // The camera pose and window setting are stored before the first scene loads, so they are in
    // place whichever scene that is.
    ApplyCameraPose(options);
    CurrentGameSceneSettings().windowed = !options.headless;
    const std::string firstScene = options.startScene.empty() ? MenuSceneName : options.startScene;
    if (!Engine::SceneManager::LoadSceneNow(firstScene)) {
        return ExitSceneFailed;
    }
    std::optional<Engine::Image> lastFrame;
    // A limit of 0 or less means no limit; a limit of 3 runs frames 1, 2 and 3.
    for (int64_t frame = 1; options.frames <= 0 || frame <= options.frames; ++frame) {
        const bool running = loop.RunFrame();
        // The capture is taken before running is tested, so the image from the frame that ends the
        // game is kept as well.
        if (std::optional<Engine::Image> captured = loop.TakeCapture()) {
            if (hotkeyScreenshot) {
                hotkeyScreenshot = false;
                SaveHotkeyScreenshot(*captured);
            }
            lastFrame = std::move(captured);
        }
        if (!running) {
            break;
        }
    }
    // Comes before the exit code is worked out below, so failures recorded while shutting down can
    // still count.
    loop.Shutdown();

    if (!options.screenshotPath.empty()) {
        if (!lastFrame || !Engine::WritePng(*lastFrame, options.screenshotPath)) {
            Engine::Log::Error(
                fmt::format("Failed to write the screenshot {}", options.screenshotPath));
            return ExitScreenshotFailed;
        }
        Engine::Log::Info(fmt::format("Saved screenshot {}", options.screenshotPath));
    }
    // The default handlers return only after shutdown, so a second Ctrl-C during it merely sets
    // the flag again and does not kill the process.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
    return WorldExitCode(ExitOk);
}

int Main(int argc, char** argv) {
    AppOptions options;
    if (std::optional<int> exitCode = ParseCommandLine(argc, argv, options)) {
        return *exitCode;
    }
    if (!PrepareDataFolder(options)) {
        return ExitDataFolderFailed;
    }
    // Runs after the data folder and log are ready, so a subcommand can rely on both steps having
    // been made.
    if (options.command) {
        return options.command();
    }
    return RunGame(options);
}

}  // namespace Delvemark::App
