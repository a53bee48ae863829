/*
 * Drives the current runtime one frame at a time: the time state moves on first, then scene, sound
 * and drawing all work from it. The recorded start of the last frame ties pacing to timing, since
 * both the wait and the next delta are measured from it, so the wait has to come before time
 * advances. After shutdown no further frame runs.
 */
#include "engine/FrameLoop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Clock.h"
#include "engine/PlayerPrefs.h"
#include "engine/Renderer.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/Window.h"

namespace Engine {
namespace {

// A frame that runs behind by more than this many steps drops the rest, so a
// slow machine slows the game down instead of falling ever further behind.
constexpr int MaxFixedStepsPerFrame = 32;

}  // namespace

FrameLoop::FrameLoop(Clock& clock, Window* window, Renderer* renderer)
    : clock(clock), window(window), renderer(renderer) {}

void FrameLoop::WaitForFrameStart() {
    if (targetFrameRate <= 0 || firstFrame || (skipWaitCheck && skipWaitCheck())) {
        return;
    }
    const double frameLength = 1.0 / targetFrameRate;
    // At 60 frames per second, a frame that began 10 ms ago leaves about 6.7 ms to sleep. A wait
    // of a second or more is skipped, so a clock that jumped back cannot stall the loop.
    const double wait = lastFrameStart + frameLength - clock.Now();
    if (wait > 0.0 && wait < 1.0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
}

void FrameLoop::AdvanceTime() {
    TimeState& time = Runtime::Current().time;
    const double now = clock.BeginFrame();
    // The first frame has no predecessor and gets 0; a clock that went back gives 0 as well.
    const double realDelta = firstFrame ? 0.0 : std::max(0.0, now - lastFrameStart);
    lastFrameStart = now;
    firstFrame = false;

    // Time above the cap is dropped, not carried over, because lastFrameStart already holds the
    // real time. With a cap of 0.1 and timeScale 0.5, a frame of 0.4 s adds 0.1 to unscaledTime
    // and 0.05 to time.
    const double delta = std::min(realDelta, double{time.maximumDeltaTime});
    time.frameCount += 1;
    time.realtimeAtFrameStart = now;
    time.unscaledDeltaTime = static_cast<float>(delta);
    time.unscaledTime += delta;
    time.deltaTime = static_cast<float>(delta * time.timeScale);
    time.time += delta * time.timeScale;
    time.fixedAccumulator += delta * time.timeScale;
}

void FrameLoop::RunFixedSteps() {
    Runtime& runtime = Runtime::Current();
    TimeState& time = runtime.time;
    int steps = 0;
    // An accumulator of 0.05 with steps of 0.02 gives two steps and keeps about 0.01 for the next
    // frame.
    while (time.fixedAccumulator >= time.fixedDeltaTime && time.fixedDeltaTime > 0.0f) {
        if (steps == MaxFixedStepsPerFrame) {
            time.fixedAccumulator = 0.0;
            break;
        }
        time.fixedAccumulator -= time.fixedDeltaTime;
        time.fixedTime += time.fixedDeltaTime;
        time.inFixedStep = true;
        SceneManager::ActiveScene().FixedUpdate();
        time.inFixedStep = false;
        ++steps;
    }
}

void FrameLoop::MoveListenerToCamera() {
    const Camera* camera = Camera::Main();
    if (camera == nullptr) {
        return;
    }
    const Transform& eyes = camera->transform();
    CurrentAudio().SetListener(ListenerPose{eyes.position(), eyes.forward(), eyes.up()});
}

void FrameLoop::Render() {
    if (!renderer) {
        return;
    }
    const int width = window ? window->width() : renderer->width();
    const int height = window ? window->height() : renderer->height();
    renderer->RenderFrame(Camera::Main(), width, height);
    if (captureRequested) {
        captureRequested = false;
        // Read before the swap, as a back buffer need not keep its contents afterwards.
        capture = renderer->ReadPixels();
    }
    if (window) {
        window->SwapBuffers();
    }
}

bool FrameLoop::RunFrame() {
    if (shutDown) {
        return false;
    }
    Runtime& runtime = Runtime::Current();
    WaitForFrameStart();
    AdvanceTime();

    runtime.input.BeginFrame();
    if (window) {
        runtime.input.SetScreenSize(glm::vec2(window->width(), window->height()));
    } else if (renderer) {
        runtime.input.SetScreenSize(glm::vec2(renderer->width(), renderer->height()));
    }
    if (window) {
        window->PollEvents(runtime.input);
        window->ApplyCursorLock(runtime.input.cursorLocked);
    }
    // Unscaled time keeps the axes moving while timeScale is 0.
    runtime.input.UpdateAxes(runtime.time.unscaledDeltaTime);
    if (earlyFrameHook) {
        earlyFrameHook();
    }

    SceneManager::ActiveScene().StartPending();
    RunFixedSteps();
    SceneManager::ActiveScene().Update();
    runtime.routines.RunDue(runtime.time);
    SceneManager::ActiveScene().LateUpdate();
    SceneManager::ActiveScene().ProcessDestroyQueue(runtime.time.time);

    MoveListenerToCamera();
    Render();

    // Checked after drawing, so the quitting frame is still shown; a pending scene load is then
    // not applied.
    if (runtime.application.quitRequested) {
        Shutdown();
        return false;
    }
    SceneManager::ApplyPendingLoad();
    return true;
}

int64_t FrameLoop::Run(int64_t maxFrames) {
    int64_t frames = 0;
    while (maxFrames <= 0 || frames < maxFrames) {
        // Counted before the call, so the frame that quits is included. Reaching maxFrames does
        // not shut down, and another Run can carry on.
        ++frames;
        if (!RunFrame()) {
            break;
        }
    }
    return frames;
}

std::optional<Image> FrameLoop::TakeCapture() {
    std::optional<Image> result = std::move(capture);
    // A moved-from optional still counts as holding a value; without the reset a second call would
    // return an emptied image.
    capture.reset();
    return result;
}

void FrameLoop::Shutdown() {
    if (shutDown) {
        return;
    }
    // Set before any handler runs, so a nested call returns at once.
    shutDown = true;
    Runtime& runtime = Runtime::Current();
    if (!runtime.application.quitSent) {
        runtime.application.quitSent = true;
        SceneManager::ActiveScene().SendApplicationQuit();
    }
    SceneManager::ActiveScene().DestroyAll();
    // Saved last, so values that quit handlers set are included.
    PlayerPrefs::Save();
}

}  // namespace Engine
