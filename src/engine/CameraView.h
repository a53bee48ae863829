#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace Engine {

// The world is left-handed: +x right, +y up, +z forward. A camera with no
// rotation looks along +z; a positive pitch looks down and a positive yaw
// turns towards +x. Faces wind clockwise on screen when seen from the front.
namespace CameraMath {

// Euler angles in degrees, applied roll (z), then pitch (x), then yaw (y).
glm::quat RotationFromEuler(float pitchDegrees, float yawDegrees, float rollDegrees = 0.0f);
glm::vec3 Forward(const glm::quat& rotation);
glm::vec3 Right(const glm::quat& rotation);
glm::vec3 Up(const glm::quat& rotation);

glm::mat4 ViewMatrix(const glm::vec3& position, const glm::quat& rotation);
// Clip depth -1..1 (GL's convention); the field of view is vertical.
glm::mat4 PerspectiveMatrix(float fieldOfViewDegrees, float aspect, float nearPlane,
                            float farPlane);

}  // namespace CameraMath

// What the renderer needs of a camera for one frame.
struct CameraView {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfViewDegrees = 60.0f;
    float nearPlane = 0.1f;
    float farPlane = 1000.0f;
    float aspect = 16.0f / 9.0f;

    glm::mat4 ViewMatrix() const { return CameraMath::ViewMatrix(position, rotation); }
    glm::mat4 ProjectionMatrix() const {
        return CameraMath::PerspectiveMatrix(fieldOfViewDegrees, aspect, nearPlane, farPlane);
    }
    glm::mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }
};

// Scene-wide settings of the picture: the sky (the camera's background,
// driven by the time of day) and distance fog that fades far blocks into it.
// `Current()` is the one the window draws with; game code (the view distance,
// the time of day) sets it on the main thread.
struct RenderSettings {
    // Clear daylight blue, until the time of day says otherwise.
    static constexpr glm::vec4 DefaultSkyColour{0.55f, 0.73f, 0.95f, 1.0f};

    glm::vec4 skyColour = DefaultSkyColour;
    bool fogEnabled = true;
    // Distances from the camera in blocks; fog is linear between them.
    float fogStart = 60.0f;
    float fogEnd = 120.0f;

    static RenderSettings& Current();
    // Fog that hides the edge of the loaded world: clear up to 60 % of the
    // view distance, sky-coloured at its end.
    void FogForViewDistance(float blocks);
};

}  // namespace Engine
