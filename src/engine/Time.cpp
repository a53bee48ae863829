/*
 * Reads and adjusts the TimeState held by the current Runtime. During a fixed step, deltaTime and
 * the scaled time switch to their fixed counterparts, so the same game code works in both kinds of
 * update; the unscaled values do not switch. The setters check their input first and keep the old
 * value when it is refused.
 */
#include "engine/Time.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Runtime.h"

namespace Engine {
namespace {

TimeState& CurrentTime() {
    return Runtime::Current().time;
}

// NaN and infinity fail the isfinite test. Zero is a choice of the caller: a time scale of 0 is
// accepted, a step or frame limit of 0 is not.
bool IsUsable(float value, const char* what, bool allowZero) {
    if (!std::isfinite(value) || value < 0.0f || (!allowZero && value == 0.0f)) {
        Log::Warning(fmt::format("Ignored {} of {}", what, value));
        return false;
    }
    return true;
}

}  // namespace

float Time::deltaTime() {
    const TimeState& state = CurrentTime();
    return state.inFixedStep ? state.fixedDeltaTime : state.deltaTime;
}
float Time::unscaledDeltaTime() {
    return CurrentTime().unscaledDeltaTime;
}
float Time::time() {
    // Narrowed only at the end. Near 100000 seconds a float moves in steps of about 0.008, so long
    // sums belong in timeAsDouble.
    return static_cast<float>(timeAsDouble());
}
double Time::timeAsDouble() {
    const TimeState& state = CurrentTime();
    return state.inFixedStep ? state.fixedTime : state.time;
}
float Time::unscaledTime() {
    return static_cast<float>(CurrentTime().unscaledTime);
}
float Time::fixedTime() {
    return static_cast<float>(CurrentTime().fixedTime);
}
float Time::fixedDeltaTime() {
    return CurrentTime().fixedDeltaTime;
}
float Time::timeScale() {
    return CurrentTime().timeScale;
}
float Time::maximumDeltaTime() {
    return CurrentTime().maximumDeltaTime;
}
float Time::realtimeSinceStartup() {
    const TimeState& state = CurrentTime();
    // Without a live clock the value stands still at the one stored for the frame start.
    return static_cast<float>(state.realtime ? state.realtime() : state.realtimeAtFrameStart);
}
int64_t Time::frameCount() {
    return CurrentTime().frameCount;
}
bool Time::inFixedTimeStep() {
    return CurrentTime().inFixedStep;
}

void Time::SetTimeScale(float scale) {
    if (IsUsable(scale, "time scale", true)) {
        CurrentTime().timeScale = scale;
    }
}

void Time::SetFixedDeltaTime(float seconds) {
    if (IsUsable(seconds, "fixed time step", false)) {
        CurrentTime().fixedDeltaTime = seconds;
    }
}

void Time::SetMaximumDeltaTime(float seconds) {
    if (IsUsable(seconds, "maximum frame time", false)) {
        CurrentTime().maximumDeltaTime = seconds;
    }
}

}  // namespace Engine
