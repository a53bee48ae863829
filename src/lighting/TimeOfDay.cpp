/*
 * Runs a clock that alternates between day and night, and derives the sun's angle, its strength
 * and the sky colour from the elapsed share of the current phase.
 */
#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "lighting/LightingManager.h"

namespace Delvemark {

void LightingManager::Update(float deltaTime) {
    startingTime += deltaTime;
    float brightness;
    if (isDayTime) {
        // The phase switches only after the curves are read, so t can pass 1 in its last frame.
        const float t = startingTime / dayTimeDuration;
        brightness = dayTimeIntensityCurve(t);
        // With minimumLight at 0.2, a brightness of 0.5 gives 0.6.
        sunIntensity = minimumLight + (1.0f - minimumLight) * std::clamp(brightness, 0.0f, 1.0f);
        sunRotation = {minSunAngle + dayTimeShadowCurve(t) * (maxSunAngle - minSunAngle), 0.0f,
                       15.0f};
        if (startingTime > dayTimeDuration) {
            // Keeps the overshoot, so the night starts that far in.
            startingTime -= dayTimeDuration;
            isDayTime = false;
        }
    } else {
        const float t = startingTime / nightTimeDuration;
        sunRotation = {minSunAngle + nightTimeShadowCurve(t) * (maxSunAngle - minSunAngle), 0.0f,
                       15.0f};
        brightness = minimumLight;
        sunIntensity = minimumLight;
        if (startingTime > nightTimeDuration) {
            startingTime -= nightTimeDuration;
            isDayTime = true;
        }
    }
    const float blend = std::clamp(brightness, 0.0f, 1.0f);
    skyColour = glm::vec4(glm::vec3(fullLightColour) * blend, 1.0f);
    timeOfDay = brightness;
}

glm::vec3 LightingManager::SunForward() const {
    // Euler angles are applied about z first, then x, then y.
    const glm::vec3 radians = glm::radians(sunRotation);
    const glm::quat rotation = glm::angleAxis(radians.y, glm::vec3(0, 1, 0)) *
                               glm::angleAxis(radians.x, glm::vec3(1, 0, 0)) *
                               glm::angleAxis(radians.z, glm::vec3(0, 0, 1));
    // The z turn leaves +z unchanged, so the 15 degrees do not affect this direction; an x angle
    // of 90 points it straight down.
    return rotation * glm::vec3(0, 0, 1);
}

}  // namespace Delvemark
