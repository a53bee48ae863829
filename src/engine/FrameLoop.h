#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/Image.h"

namespace Engine {

class Clock;
class Renderer;
class Window;

// Runs frames of the current runtime. One frame:
//   1. time advances (scaled by timeScale, capped by maximumDeltaTime)
//   2. the window's events feed input and pause, focus and quit
//   3. Start for components that have not started
//   4. as many FixedUpdate steps as the accumulated scaled time allows
//   5. Update, then the timed routines that fell due, then LateUpdate
//   6. objects whose Destroy fell due are destroyed
//   7. the sound device's listener takes the main camera's pose
//   8. the renderer draws the main camera's view; the window shows it
//   9. a requested scene load replaces the scene; on quit every awake
//      component hears OnApplicationQuit and the scene is unloaded
// Window and renderer are optional: without them the same frames run headless.
class FrameLoop {
public:
    FrameLoop(Clock& clock, Window* window = nullptr, Renderer* renderer = nullptr);

    // Runs one frame; false once the application has quit.
    bool RunFrame();
    // Runs until quit, or until maxFrames frames ran when maxFrames > 0.
    // Returns the number of frames run.
    int64_t Run(int64_t maxFrames = 0);
    // Sends OnApplicationQuit and unloads the scene, once.
    void Shutdown();

    // With a real clock, sleeps so frames start at most this often; 0: no cap.
    void SetTargetFrameRate(int framesPerSecond) { targetFrameRate = framesPerSecond; }
    // While this returns true, a frame starts at once instead of waiting for
    // the target rate (a run with no display to wait for and work to do).
    void SetSkipWaitCheck(std::function<bool()> check) { skipWaitCheck = std::move(check); }
    // Reads back the next rendered frame (needs a renderer).
    void RequestCapture() { captureRequested = true; }
    std::optional<Image> TakeCapture();
    // Called once per frame after the frame's events were read, before Start.
    void SetEarlyFrameHook(std::function<void()> hook) { earlyFrameHook = std::move(hook); }

private:
    void AdvanceTime();
    void RunFixedSteps();
    void MoveListenerToCamera();
    void Render();
    void WaitForFrameStart();

    Clock& clock;
    Window* window;
    Renderer* renderer;
    double lastFrameStart = 0.0;
    bool firstFrame = true;
    bool shutDown = false;
    int targetFrameRate = 0;
    bool captureRequested = false;
    std::optional<Image> capture;
    std::function<void()> earlyFrameHook;
    std::function<bool()> skipWaitCheck;
};

}  // namespace Engine
