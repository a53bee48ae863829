#pragma once

#include "engine/Component.h"
#include "gameplay/FlyingCameraMotion.h"
#include "gameplay/PlayerMotor.h"
#include "world/WorldStreaming.h"

namespace Delvemark {

// Flies the object it sits on (the main camera) until the player exists:
// mouse look while the cursor is locked, W A S D along the view, space up,
// shift down, control for speed. A click locks the cursor, Escape frees it.
// The world streams around the camera's position.
class FlyingCamera : public Engine::CloneableComponent<FlyingCamera>, public PlayerMotor {
public:
    FlyingCameraMotion motion;

    void Start() override;
    void Update() override;

    // The input of this frame, as the engine's input gives it.
    static FlyingCameraInput ReadInput();

    // Where the world streams around until the player exists: the camera's
    // position and its heading on the ground (pitch left out, as a walking
    // player's body would face).
    PlayerPose StreamingPose() const;

    // ---- PlayerMotor
    void SetMotorEnabled(bool enabled) override { SetEnabled(enabled); }
    bool MotorEnabled() const override { return enabled(); }
    glm::vec3 Velocity() const override { return glm::vec3(0.0f); }
    // Flies on from where the body was put.
    void OnTeleported() override;
};

}  // namespace Delvemark
