#pragma once

#include "engine/Component.h"

namespace BrennixFramework {

// Turns its object with the mouse, as the "Mouse X" and "Mouse Y" axes give
// it: the body's yaw (MouseX), the camera's pitch (MouseY), or both. Up the
// screen looks up; the pitch stays within minimumY ... maximumY.
class MouseLook : public Engine::CloneableComponent<MouseLook> {
public:
    enum class RotationAxes { MouseXAndY = 0, MouseX = 1, MouseY = 2 };

    RotationAxes axes = RotationAxes::MouseXAndY;
    float sensitivityX = 15.0f;
    float sensitivityY = 15.0f;
    // Limit nothing; kept with the other settings.
    float minimumX = -360.0f;
    float maximumX = 360.0f;
    float minimumY = -60.0f;
    float maximumY = 60.0f;
    // Degrees above level.
    float rotationY = 0.0f;

    void Update() override;
    // Takes rotationY from the object's present pitch (after the object was
    // turned by other means, such as a saved direction), so the next mouse
    // movement does not snap it level.
    void SyncFromTransform();
};

}  // namespace BrennixFramework
