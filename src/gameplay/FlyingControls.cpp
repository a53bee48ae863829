/*
 * Moves the object while enabled and hands control between flying and walking. Toggle flips the
 * enabled state, OnEnable and OnDisable pass that on through SwitchWalking to the motor and input
 * controller, and FixedUpdate does the moving. A flag set at the end of Start keeps the first
 * switch-off from reaching the motor.
 */
#include "gameplay/FlyingControls.h"

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "gameplay/CharacterMotor.h"
#include "gameplay/FPSInputController.h"

namespace Delvemark {

void FlyingControls::Start() {
    if (motor == nullptr) {
        motor = gameObject().GetComponent<Moving::CharacterMotor>();
    }
    if (inputController == nullptr) {
        inputController = gameObject().GetComponent<Moving::FPSInputController>();
    }
    // The flag is still false here, so this switch-off does not halt and enable the motor; setting
    // the flag first would.
    SetEnabled(false);
    switchesWalking = true;
}

void FlyingControls::OnEnable() {
    if (switchesWalking) {
        SwitchWalking(false);
    }
}

void FlyingControls::OnDisable() {
    if (switchesWalking) {
        SwitchWalking(true);
    }
}

void FlyingControls::SwitchWalking(bool walking) {
    if (motor != nullptr) {
        if (walking) {
            motor->Halt();  // no speed or fall carried over from before the flight
        }
        motor->SetEnabled(walking);
    }
    if (inputController != nullptr) {
        inputController->SetEnabled(walking);
    }
}

// True means the toggle was accepted, not that flying is now on: landing returns true as well.
bool FlyingControls::Toggle(bool enableFlying) {
    if (!enableFlying) {
        return false;
    }
    switchesWalking = true;
    SetEnabled(!enabled());
    return true;
}

void FlyingControls::FixedUpdate() {
    glm::vec3 velocity(0.0f);
    // Up wins when both keys are held.
    if (Engine::Input::GetKey(flyUp)) {
        velocity.y += verticalSpeed;
    } else if (Engine::Input::GetKey(flyDown)) {
        velocity.y -= verticalSpeed;
    }
    // Forward uses the vertical speed too, as it always has.
    velocity += glm::vec3(Engine::Input::GetAxis("Horizontal") * horizontalSpeed, 0.0f,
                          Engine::Input::GetAxis("Vertical") * verticalSpeed);
    Engine::Transform& own = transform();
    // The velocity is along the object's own axes, so its rotation turns the step into world
    // space.
    own.SetPosition(own.position() + own.rotation() * (velocity * Engine::Time::deltaTime()));
}

}  // namespace Delvemark
