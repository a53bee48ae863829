/*
 * Builds view and projection matrices from a pose and lens values, and holds the one set of render
 * settings the process shares. Directions are world axes turned by the rotation, and the view
 * matrix is built from those same directions, so the two agree.
 */
#include "engine/CameraView.h"

#include "engine/MathHelpers.h"

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/trigonometric.hpp>

namespace Engine::CameraMath {

glm::quat RotationFromEuler(float pitchDegrees, float yawDegrees, float rollDegrees) {
    // The same order as transforms use, so a camera pose reads alike in both.
    return MathHelpers::Euler(pitchDegrees, yawDegrees, rollDegrees);
}

glm::vec3 Forward(const glm::quat& rotation) {
    return rotation * glm::vec3(0, 0, 1);
}
glm::vec3 Right(const glm::quat& rotation) {
    return rotation * glm::vec3(1, 0, 0);
}
glm::vec3 Up(const glm::quat& rotation) {
    return rotation * glm::vec3(0, 1, 0);
}

glm::mat4 ViewMatrix(const glm::vec3& position, const glm::quat& rotation) {
    return glm::lookAtLH(position, position + Forward(rotation), Up(rotation));
}

glm::mat4 PerspectiveMatrix(float fieldOfViewDegrees, float aspect, float nearPlane,
                            float farPlane) {
    // Degenerate windows (minimised, zero height) still give a usable matrix.
    const float safeAspect = std::isfinite(aspect) && aspect > 1e-4f ? aspect : 1.0f;
    // Near 0 and far 0 become 0.0001 and 0.0002, so the projection does not divide by a zero
    // near-to-far distance.
    const float safeNear = std::max(nearPlane, 1e-4f);
    const float safeFar = std::max(farPlane, safeNear * 2.0f);
    const float safeFov = std::clamp(fieldOfViewDegrees, 1.0f, 179.0f);
    return glm::perspectiveLH_NO(glm::radians(safeFov), safeAspect, safeNear, safeFar);
}

}  // namespace Engine::CameraMath

namespace Engine {

RenderSettings& RenderSettings::Current() {
    static RenderSettings settings;
    return settings;
}

void RenderSettings::FogForViewDistance(float blocks) {
    // At least one block, so the fog starts before it ends: 100 gives 60 and 100, while 0 gives
    // 0.6 and 1.
    const float distance = std::isfinite(blocks) ? std::max(blocks, 1.0f) : 128.0f;
    fogStart = distance * 0.6f;
    fogEnd = distance;
}

}  // namespace Engine
