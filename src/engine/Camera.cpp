#include "engine/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/GameObject.h"
#include "engine/Runtime.h"

namespace Engine {

Camera* Camera::Main() {
    Camera* best = nullptr;
    for (Camera* camera : Runtime::Current().cameras.enabled) {
        if (!best || camera->depth > best->depth) {
            best = camera;
        }
    }
    return best;
}

glm::mat4 Camera::ViewMatrix() const {
    // Our forward is +z, OpenGL's view space looks down -z: mirror z after
    // moving into the camera's frame.
    const glm::mat4 flip = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
    const Transform& view = transform();
    const glm::mat4 cameraToWorld =
        glm::translate(glm::mat4(1.0f), view.position()) * glm::mat4_cast(view.rotation());
    return flip * glm::inverse(cameraToWorld);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    return glm::perspective(glm::radians(fieldOfView), aspect > 0.0f ? aspect : 1.0f, nearClipPlane,
                            farClipPlane);
}

void Camera::OnEnable() {
    Runtime::Current().cameras.enabled.push_back(this);
}

void Camera::OnDisable() {
    std::erase(Runtime::Current().cameras.enabled, this);
}

}  // namespace Engine
