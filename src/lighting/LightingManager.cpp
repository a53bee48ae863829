#include "lighting/LightingManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Log.h"
#include "lighting/TimeOfDayStore.h"

namespace Delvemark {

LightingManager* LightingManager::Instance = nullptr;
std::mutex LightingManager::ThreadLock;

LightingManager::LightingManager()
    : dayTimeIntensityCurve(DefaultDayIntensityCurve(0.2f)),
      dayTimeShadowCurve(LinearCurve()),
      nightTimeShadowCurve(LinearCurve()) {}

void LightingManager::Initialise() {
    // Light levels are stored in 8 bits and the loss arithmetic assumes a
    // sensible order; a broken scene value falls back to the defaults.
    if (maxLight < 1 || maxLight > 255 || minLight < 0 || minLight >= maxLight ||
        transparentLightLoss < 1 || airLightLoss < 1) {
        Engine::Log::Warning("Light settings out of range; using the defaults");
        maxLight = 16;
        minLight = 1;
        transparentLightLoss = 6;
        airLightLoss = 3;
    }
    LightLevels::MaxLight = maxLight;
    LightLevels::MinLight = minLight;
    LightLevels::TransparentLightLoss = transparentLightLoss;
    LightLevels::AirLightLoss = airLightLoss;
    if (!dayTimeIntensityCurve) {
        dayTimeIntensityCurve = DefaultDayIntensityCurve(minimumLight);
    }
    if (!dayTimeShadowCurve) {
        dayTimeShadowCurve = LinearCurve();
    }
    if (!nightTimeShadowCurve) {
        nightTimeShadowCurve = LinearCurve();
    }
    // A zero or negative half would flip day and night every frame.
    if (!(dayTimeDuration > 0.0f) || !std::isfinite(dayTimeDuration)) {
        Engine::Log::Warning("Day length must be positive; using 600 seconds");
        dayTimeDuration = 600.0f;
    }
    if (!(nightTimeDuration > 0.0f) || !std::isfinite(nightTimeDuration)) {
        Engine::Log::Warning("Night length must be positive; using 300 seconds");
        nightTimeDuration = 300.0f;
    }
}

void LightingManager::Start(TimeOfDayStore* store) {
    Start(store, fullLightColour);
}

void LightingManager::Start(TimeOfDayStore* store, glm::vec4 sceneSkyColour) {
    Instance = this;
    Initialise();
    fullLightColour = sceneSkyColour;
    if (store != nullptr) {
        if (const auto saved = store->GetSavedFloat(CurrentTimeSaveTag)) {
            ApplyLoadedTime(*saved);
        }
    }
}

void LightingManager::ApplyLoadedTime(float savedTime) {
    if (!std::isfinite(savedTime) || savedTime < 0.0f) {
        Engine::Log::Warning("Saved \"TimeOfDay\" " + std::to_string(savedTime) +
                             " is not a time; starting at dawn");
        startingTime = 0.0f;
    } else if (savedTime > dayTimeDuration) {
        // Only one half is subtracted per frame, so a value far past the day
        // would take that many frames to settle.
        startingTime = std::fmod(savedTime, dayTimeDuration);
    } else {
        startingTime = savedTime;
    }
    // The half is not saved: a world always resumes in the day.
    isDayTime = true;
}

void LightingManager::SaveTimeOfDay(TimeOfDayStore& store) const {
    store.SaveFloat(CurrentTimeSaveTag, startingTime);
}

}  // namespace Delvemark
