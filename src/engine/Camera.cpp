/*
 * Keeps the runtime's list of enabled cameras in step with OnEnable and OnDisable, picks the main
 * one from it, and derives matrices from the object's pose.
 */
#include "engine/Camera.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Runtime.h"

namespace Engine {

Camera* Camera::Main() {
    Camera* best = nullptr;
    for (Camera* camera : Runtime::Current().cameras.enabled) {
        // Strictly greater, so among cameras of equal depth the one enabled first wins.
        if (!best || camera->depth > best->depth) {
            best = camera;
        }
    }
    return best;
}

glm::mat4 Camera::ViewMatrix() const {
    return CameraMath::ViewMatrix(transform().position(), transform().rotation());
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    return CameraMath::PerspectiveMatrix(fieldOfView, aspect, nearClipPlane, farClipPlane);
}

void Camera::OnEnable() {
    Runtime::Current().cameras.enabled.push_back(this);
}

void Camera::OnDisable() {
    std::erase(Runtime::Current().cameras.enabled, this);
}

}  // namespace Engine
