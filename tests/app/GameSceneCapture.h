#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/Scenes.h"
#include "engine/Clock.h"
#include "engine/FrameLoop.h"
#include "engine/Image.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/gl/GlOffscreenContext.h"
#include "engine/gl/GlRenderer.h"
#include "engine/gl/GlWorldPass.h"
#include "engine/headless/HeadlessWindow.h"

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

struct Capture {
    Engine::Image image;
    std::string skipReason;  // set when no GL context could be had
};

// Opens the game scene as the window would (a flying camera at `pose`, the
// world streaming around it once it exists), runs `frames` frames of 1/60 s
// and keeps the last one. The world-in-a-window screenshot test is this with
// a fixed seed and pose.
inline Capture CaptureGameScene(const Delvemark::App::CameraPose& pose, int frames, int width,
                                int height) {
    Capture result;
    std::unique_ptr<Engine::Gl::GlOffscreenContext> context;
    {
        [[maybe_unused]] DriverAllocationsIgnored ignored;
        context = Engine::Gl::GlOffscreenContext::Create(width, height, result.skipReason);
    }
    if (!context) {
        return result;
    }
    Engine::Runtime runtime;
    Delvemark::App::RegisterScenes();
    Delvemark::App::CurrentGameSceneSettings().cameraPose = pose;
    const bool loaded = Engine::SceneManager::LoadSceneNow(Delvemark::App::GameSceneName);
    Delvemark::App::CurrentGameSceneSettings().cameraPose.reset();
    if (!loaded) {
        return result;
    }
    Engine::FixedClock clock(1.0 / 60.0);
    Engine::HeadlessWindow window(width, height);
    Engine::GlRenderer renderer;
    renderer.AddPass(std::make_unique<Engine::Gl::GlWorldPass>());
    Engine::FrameLoop loop(clock, &window, &renderer);
    for (int frame = 1; frame <= frames; frame++) {
        if (frame == frames) {
            loop.RequestCapture();
        }
        [[maybe_unused]] DriverAllocationsIgnored ignored;
        loop.RunFrame();
    }
    if (auto captured = loop.TakeCapture()) {
        result.image = std::move(*captured);
    }
    loop.Shutdown();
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
