#include "engine/Time.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Runtime.h"

namespace Engine {
namespace {

TimeState& State() {
    return Runtime::Current().time;
}

bool IsUsable(float value, const char* what, bool allowZero) {
    if (!std::isfinite(value) || value < 0.0f || (!allowZero && value == 0.0f)) {
        Log::Warning(fmt::format("Ignored {} of {}", what, value));
        return false;
    }
    return true;
}

}  // namespace

float Time::deltaTime() {
    const TimeState& state = State();
    return state.inFixedStep ? state.fixedDeltaTime : state.deltaTime;
}
float Time::unscaledDeltaTime() {
    return State().unscaledDeltaTime;
}
float Time::time() {
    return static_cast<float>(timeAsDouble());
}
double Time::timeAsDouble() {
    const TimeState& state = State();
    return state.inFixedStep ? state.fixedTime : state.time;
}
float Time::unscaledTime() {
    return static_cast<float>(State().unscaledTime);
}
float Time::fixedTime() {
    return static_cast<float>(State().fixedTime);
}
float Time::fixedDeltaTime() {
    return State().fixedDeltaTime;
}
float Time::timeScale() {
    return State().timeScale;
}
float Time::maximumDeltaTime() {
    return State().maximumDeltaTime;
}
float Time::realtimeSinceStartup() {
    const TimeState& state = State();
    return static_cast<float>(state.realtime ? state.realtime() : state.realtimeAtFrameStart);
}
int64_t Time::frameCount() {
    return State().frameCount;
}
bool Time::inFixedTimeStep() {
    return State().inFixedStep;
}

void Time::SetTimeScale(float scale) {
    if (IsUsable(scale, "time scale", true)) {
        State().timeScale = scale;
    }
}

void Time::SetFixedDeltaTime(float seconds) {
    if (IsUsable(seconds, "fixed time step", false)) {
        State().fixedDeltaTime = seconds;
    }
}

void Time::SetMaximumDeltaTime(float seconds) {
    if (IsUsable(seconds, "maximum frame time", false)) {
        State().maximumDeltaTime = seconds;
    }
}

}  // namespace Engine
