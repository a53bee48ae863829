#pragma once

#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/CameraView.h"
#include "engine/Color.h"
#include "engine/Component.h"

namespace Engine {

// Looks along its object's forward (+z); the renderer draws the scene from the
// main camera and clears to its background (sky) colour.
class Camera : public CloneableComponent<Camera> {
public:
    static constexpr Color DefaultSkyColour = RenderSettings::DefaultSkyColour;

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor = DefaultSkyColour;
    // The enabled camera with the highest depth is the main camera.
    float depth = 0.0f;

    // The main camera of the current runtime, or none.
    static Camera* Main();

    // CameraMath's matrices for the object's pose: a left-handed view space
    // looking along +z, and clip depth -1..1.
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix(float aspect) const;

    void OnEnable() override;
    void OnDisable() override;
};

struct CameraRegistry {
    std::vector<Camera*> enabled;
};

}  // namespace Engine
