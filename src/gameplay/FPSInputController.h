#pragma once

#include <functional>

#include <glm/vec3.hpp>
#include "engine/Component.h"

#include "engine/KeyCode.h"

namespace Moving {

class CharacterMotor;

// Feeds the character motor from the engine's input every frame, as a
// keyboard player gives it: the "Horizontal" and "Vertical" axes become a
// wished direction along the object's heading, the jump key the jump button,
// the run key a faster walk ahead.
// On a ladder, forward climbs while the camera looks up or level and descends
// once it looks down by 30 degrees or more, and jump climbs; the direction
// keys also move the climber across, so that at the top of a ladder (when
// canClimbHigher says no) forward steps off it onto the ground.
class FPSInputController : public Engine::CloneableComponent<FPSInputController> {
public:
    // Taken from the object when not configured.
    CharacterMotor* motor = nullptr;
    Engine::KeyCode jumpKey = Engine::KeyCode::Space;
    Engine::KeyCode runKey = Engine::KeyCode::LeftControl;
    // Whether a ladder goes on above the player (Player.CanClimbHigher);
    // unset, climbing is never stopped.
    std::function<bool()> canClimbHigher;

    void Start() override;
    void Update() override;
    // A switched-off controller leaves the motor standing, not walking on
    // with the last keys it read.
    void OnDisable() override;

    // Stick input near the centre is damped: a direction of length l keeps
    // its heading and gets length min(1, l) squared.
    static glm::vec3 ShapeDirection(const glm::vec3& direction);
    // The camera's pitch (0...360, as Euler angles give it) says which way
    // forward climbs: +1 up, -1 down.
    static float ClimbSense(float cameraPitch);

private:
    float CameraPitch() const;
};

}  // namespace Moving
