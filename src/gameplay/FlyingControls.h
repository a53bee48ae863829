#pragma once

#include "engine/Component.h"
#include "engine/KeyCode.h"

namespace Moving {
class CharacterMotor;
class FPSInputController;
}  // namespace Moving

namespace Delvemark {

// Flying: moves the player along its own axes every physics step, through
// blocks, while enabled; the character motor and its input controller are
// switched off meanwhile and on again after. Flying is toggled by the player
// (its flying key, R, when flying is allowed): see Toggle. The component
// switches itself off when it starts; the motor is left as it is then.
class FlyingControls : public Engine::CloneableComponent<FlyingControls> {
public:
    float horizontalSpeed = 16.0f;
    float verticalSpeed = 10.0f;
    Engine::KeyCode flyUp = Engine::KeyCode::Space;
    Engine::KeyCode flyDown = Engine::KeyCode::LeftShift;

    // Taken from the object when not configured.
    Moving::CharacterMotor* motor = nullptr;
    Moving::FPSInputController* inputController = nullptr;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

    // Switches flying on or off when flying is allowed; true when it did.
    bool Toggle(bool enableFlying);
    bool IsFlying() const { return enabled(); }

private:
    void SwitchWalking(bool walking);

    // Off until Start has run: enabling and disabling before then (the
    // component's own start) leaves the motor alone.
    bool switchesWalking = false;
};

}  // namespace Delvemark
