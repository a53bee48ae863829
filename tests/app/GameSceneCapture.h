#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "app/GameWorld.h"
#include "app/Scenes.h"
#include "app/WorldRun.h"
#include "engine/Clock.h"
#include "engine/FrameLoop.h"
#include "engine/Image.h"
#include "engine/PlayerPrefs.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/gl/GlOffscreenContext.h"
#include "engine/gl/GlRenderer.h"
#include "engine/gl/GlWorldPass.h"
#include "engine/headless/HeadlessWindow.h"
#include "support/FramesUntil.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace TestCapture {

// The GL driver keeps a few allocations for the life of the process
// (display connections, compiled draw variants); the leak checker is paused
// while it works so that only our own leaks are reported.
struct DriverAllocationsIgnored {
#if defined(__SANITIZE_ADDRESS__)
    DriverAllocationsIgnored() {
        __lsan_disable();
    }
    ~DriverAllocationsIgnored() {
        __lsan_enable();
    }
#endif
};

// An off-screen GL context for a windowed test; none, with the reason in
// `whyNot`, on a machine without GL (the test then skips).
inline std::unique_ptr<Engine::Gl::GlOffscreenContext> CreateContext(
    int width, int height, std::string& whyNot,
    Engine::Gl::GlContextKind kind = Engine::Gl::GlContextKind::Desktop33Core) {
    [[maybe_unused]] DriverAllocationsIgnored ignored;
    return Engine::Gl::GlOffscreenContext::Create(width, height, whyNot, kind);
}

struct Capture {
    Engine::Image image;
    std::string skipReason;  // set when no GL context could be had
};

// The game scene in an off-screen GL context, as the window opens it: the
// player (and its camera) at `pose`, the world of `seed` (a new world in
// `dataFolder`) streaming around it, drawn by the game's renderer and passes.
// Frames last 1/60 s of game time; the world's threads run in real time.
class GameSceneRun {
public:
    GameSceneRun(const Delvemark::App::CameraPose& pose, int width, int height,
                 const std::filesystem::path& dataFolder, int32_t seed)
        : width(width), height(height) {
        context = CreateContext(width, height, skipReason);
        if (!context) {
            return;
        }
        Engine::PlayerPrefs::UseFile(dataFolder / "preferences.json");
        Delvemark::App::WorldRunOptions world;
        world.seed = Delvemark::WorldSeed(seed);
        if (!Delvemark::App::ChooseWorldSlot(dataFolder, world)) {
            skipReason = "no world slot";
            return;
        }
        Delvemark::App::RegisterScenes();
        Delvemark::App::CurrentGameSceneSettings().cameraPose = pose;
        Delvemark::App::CurrentGameWorldOptions().session.dataFolder = dataFolder;
        loaded = Engine::SceneManager::LoadSceneNow(Delvemark::App::GameSceneName);
        Delvemark::App::CurrentGameSceneSettings().cameraPose.reset();
        Delvemark::App::CurrentGameWorldOptions() = {};
        renderer.AddPass(std::make_unique<Engine::Gl::GlWorldPass>());
    }
    ~GameSceneRun() {
        [[maybe_unused]] DriverAllocationsIgnored ignored;
        loop.Shutdown();
    }

    bool Ready() const { return context && loaded; }

    void Frame(bool capture = false) {
        if (capture) {
            loop.RequestCapture();
        }
        {
            [[maybe_unused]] DriverAllocationsIgnored ignored;
            loop.RunFrame();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Frames until `done` holds; false after `seconds` of real time.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        return TestSupport::RunFramesUntil(done, seconds, [this] { Frame(); });
    }
    Engine::Image TakeFrame() {
        Frame(true);
        std::optional<Engine::Image> captured = loop.TakeCapture();
        return captured ? std::move(*captured) : Engine::Image{};
    }

    std::string skipReason;

private:
    int width;
    int height;
    std::unique_ptr<Engine::Gl::GlOffscreenContext> context;
    Engine::Runtime runtime;
    Engine::FixedClock clock{1.0 / 60.0};
    Engine::HeadlessWindow window{width, height};
    Engine::GlRenderer renderer;
    Engine::FrameLoop loop{clock, &window, &renderer};
    bool loaded = false;
};

// `frames` frames of the game scene at `pose`, keeping the last one.
inline Capture CaptureGameScene(const Delvemark::App::CameraPose& pose, int frames, int width,
                                int height, const std::filesystem::path& dataFolder,
                                int32_t seed = 666) {
    Capture result;
    GameSceneRun run(pose, width, height, dataFolder, seed);
    result.skipReason = run.skipReason;
    if (!run.Ready()) {
        return result;
    }
    for (int frame = 1; frame < frames; frame++) {
        run.Frame();
    }
    result.image = run.TakeFrame();
    return result;
}

enum class PixelKind { Sky, Water, Terrain };

// A rough reading of one pixel of a daytime picture: the sky is the light
// blue of the camera's background, water a deeper blue, anything else is
// ground, stone, plants.
inline PixelKind Classify(const uint8_t* rgba, const uint8_t sky[3]) {
    const int r = rgba[0];
    const int g = rgba[1];
    const int b = rgba[2];
    if (std::abs(r - sky[0]) <= 6 && std::abs(g - sky[1]) <= 6 && std::abs(b - sky[2]) <= 6) {
        return PixelKind::Sky;
    }
    if (b > r + 40 && b > g + 10) {
        return PixelKind::Water;
    }
    return PixelKind::Terrain;
}

// The share of pixels of a kind in a rectangle (rows counted from the top).
inline float ShareOf(const Engine::Image& image, PixelKind kind, const uint8_t sky[3], int x0,
                     int y0, int x1, int y1) {
    int matching = 0;
    int total = 0;
    for (int y = y0; y < y1; y++) {
        for (int x = x0; x < x1; x++) {
            matching += Classify(image.Pixel(x, y), sky) == kind;
            total++;
        }
    }
    return total > 0 ? static_cast<float>(matching) / static_cast<float>(total) : 0.0f;
}

}  // namespace TestCapture
