/*
 * Turns mouse movement into yaw, pitch or both. Yaw is read back from or applied to the transform,
 * while pitch is accumulated in rotationY so that it can be clamped; SyncFromTransform must
 * refresh it after outside turns.
 */
#include "gameplay/MouseLook.h"

#include <algorithm>
#include <cmath>

#include "engine/Input.h"
#include "engine/Transform.h"

namespace BrennixFramework {
namespace {

float Axis(const char* name) {
    const float value = Engine::Input::GetAxis(name);
    // A NaN would pass through the clamp and stay in rotationY for good.
    return std::isfinite(value) ? value : 0.0f;
}

}  // namespace

void MouseLook::Update() {
    Engine::Transform& own = transform();
    switch (axes) {
        case RotationAxes::MouseXAndY: {
            const float yaw = own.localEulerAngles().y + Axis("Mouse X") * sensitivityX;
            rotationY = std::clamp(rotationY + Axis("Mouse Y") * sensitivityY, minimumY, maximumY);
            // Negated because a positive x angle looks down, while rotationY counts upwards.
            own.SetLocalEulerAngles({-rotationY, yaw, 0.0f});
            break;
        }
        case RotationAxes::MouseX:
            own.Rotate({0.0f, Axis("Mouse X") * sensitivityX, 0.0f});
            break;
        case RotationAxes::MouseY:
            rotationY = std::clamp(rotationY + Axis("Mouse Y") * sensitivityY, minimumY, maximumY);
            own.SetLocalEulerAngles({-rotationY, own.localEulerAngles().y, 0.0f});
            break;
    }
}

void MouseLook::SyncFromTransform() {
    float pitch = transform().localEulerAngles().x;
    // An angle of 350 means 10 degrees up: it becomes -10 here and rotationY 10. Unconverted, it
    // would clamp to minimumY.
    if (pitch > 180.0f) {
        pitch -= 360.0f;
    }
    rotationY = std::clamp(-pitch, minimumY, maximumY);
}

}  // namespace BrennixFramework
