#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Delvemark {

// One frame of what steers the flying camera.
struct FlyingCameraInput {
    // Mouse movement as the "Mouse X" and "Mouse Y" axes give it, right and
    // up positive.
    glm::vec2 mouseDelta{0.0f};
    float forward = 0.0f;   // W +1, S -1
    float sideways = 0.0f;  // D +1, A -1
    float upwards = 0.0f;   // space +1, shift -1
    bool fast = false;      // control held
};

// The free-flying camera's movement, kept apart from the component so that
// scripted input can drive it in tests. It flies where it looks: forward and
// sideways follow the view, space and shift go straight up and down.
class FlyingCameraMotion {
public:
    float lookDegreesPerUnit = 1.5f;
    float blocksPerSecond = 12.0f;
    float fastMultiplier = 4.0f;
    // Just short of straight up and down, where yaw would lose its meaning.
    float pitchLimitDegrees = 89.0f;

    glm::vec3 position{0.0f};
    float pitchDegrees = 0.0f;  // positive looks down
    float yawDegrees = 0.0f;    // positive turns towards +x

    void Step(const FlyingCameraInput& input, float deltaSeconds);
    glm::quat Rotation() const;
};

}  // namespace Delvemark
