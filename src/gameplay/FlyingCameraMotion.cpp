#include "gameplay/FlyingCameraMotion.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/CameraView.h"

namespace Delvemark {
namespace {

float Finite(float value) {
    return std::isfinite(value) ? value : 0.0f;
}

}  // namespace

void FlyingCameraMotion::Step(const FlyingCameraInput& input, float deltaSeconds) {
    // A stalled frame (a breakpoint, a slow load) must not fling the camera
    // across the world, and broken input must not make its position NaN.
    const float dt = std::clamp(Finite(deltaSeconds), 0.0f, 0.25f);
    yawDegrees = std::fmod(yawDegrees + Finite(input.mouseDelta.x) * lookDegreesPerUnit, 360.0f);
    pitchDegrees = std::clamp(pitchDegrees - Finite(input.mouseDelta.y) * lookDegreesPerUnit,
                              -pitchLimitDegrees, pitchLimitDegrees);

    const glm::quat rotation = Rotation();
    glm::vec3 direction =
        Engine::CameraMath::Forward(rotation) * std::clamp(Finite(input.forward), -1.0f, 1.0f) +
        Engine::CameraMath::Right(rotation) * std::clamp(Finite(input.sideways), -1.0f, 1.0f) +
        glm::vec3(0.0f, std::clamp(Finite(input.upwards), -1.0f, 1.0f), 0.0f);
    const float length = glm::length(direction);
    if (length < 1e-6f) {
        return;
    }
    // Diagonal flight is no faster than straight flight.
    if (length > 1.0f) {
        direction /= length;
    }
    const float speed = blocksPerSecond * (input.fast ? fastMultiplier : 1.0f);
    position += direction * speed * dt;
}

glm::quat FlyingCameraMotion::Rotation() const {
    return Engine::CameraMath::RotationFromEuler(pitchDegrees, yawDegrees);
}

}  // namespace Delvemark
