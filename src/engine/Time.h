#pragma once

#include <cstdint>

namespace Engine {

// The clock values of the current frame, kept by the frame loop.
struct TimeState {
    double time = 0.0;          // scaled seconds at the start of this frame
    double unscaledTime = 0.0;  // real seconds at the start of this frame, capped per frame
    double fixedTime = 0.0;     // scaled seconds at the current or last fixed step
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    // Longest frame the game advances by, so a stall (a breakpoint, a slow
    // disk) does not burst dozens of physics steps.
    float maximumDeltaTime = 1.0f / 3.0f;
    int64_t frameCount = 0;
    bool inFixedStep = false;
    double fixedAccumulator = 0.0;
    double (*realtime)() = nullptr;  // live clock for realtimeSinceStartup
    double realtimeAtFrameStart = 0.0;
};

// Read-only view of the frame clock for game code (main thread). Inside
// FixedUpdate, deltaTime is the fixed step and time the fixed time.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static float fixedTime();
    static float fixedDeltaTime();
    static float timeScale();
    static float maximumDeltaTime();
    // Seconds since the frame loop's clock started, read live.
    static float realtimeSinceStartup();
    static int64_t frameCount();
    static bool inFixedTimeStep();

    // Negative or non-finite values are refused with a warning.
    static void SetTimeScale(float scale);
    static void SetFixedDeltaTime(float seconds);
    static void SetMaximumDeltaTime(float seconds);
};

}  // namespace Engine
