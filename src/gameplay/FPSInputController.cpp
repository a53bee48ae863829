/*
 * Turns each frame's axes and keys into the wished direction and the jump and run flags of a
 * CharacterMotor. The shaped direction is rotated into the object's heading, and while climbing
 * its vertical part is replaced by a climb value. Start has to find a motor first; without one,
 * Update does nothing.
 */
#include "gameplay/FPSInputController.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "gameplay/CharacterMotor.h"

namespace Moving {

void FPSInputController::Start() {
    if (motor == nullptr) {
        motor = gameObject().GetComponent<CharacterMotor>();
    }
    if (motor == nullptr) {
        Engine::Log::Error("The input controller found no character motor to feed");
    }
}

glm::vec3 FPSInputController::ShapeDirection(const glm::vec3& direction) {
    const float length = glm::length(direction);
    // A zero length would divide by zero below; the negated test also stops NaN.
    if (!(length > 0.0f) || !std::isfinite(length)) {
        return glm::vec3(0.0f);
    }
    // Length 0.5 becomes 0.25, while a full diagonal of about 1.41 is cut to 1.
    const float kept = std::min(1.0f, length);
    return direction / length * (kept * kept);
}

float FPSInputController::ClimbSense(float cameraPitch) {
    // Pitches above 180 look upward: 330 and 10 both give +1, while 45 gives -1.
    return cameraPitch > 180.0f || cameraPitch < 30.0f ? 1.0f : -1.0f;
}

float FPSInputController::CameraPitch() const {
    const Engine::Camera* camera = Engine::Camera::Main();
    const Engine::Transform& looking = camera != nullptr ? camera->transform() : transform();
    return looking.eulerAngles().x;
}

void FPSInputController::OnDisable() {
    if (motor != nullptr) {
        motor->inputMoveDirection = glm::vec3(0.0f);
        motor->inputJump = false;
        motor->inputRun = false;
    }
}

void FPSInputController::Update() {
    if (motor == nullptr) {
        return;
    }
    const glm::vec3 direction = ShapeDirection(
        {Engine::Input::GetAxis("Horizontal"), 0.0f, Engine::Input::GetAxis("Vertical")});
    motor->inputJump = Engine::Input::GetKey(jumpKey);
    motor->inputRun = Engine::Input::GetKey(runKey);
    const glm::vec3 walking = transform().rotation() * direction;

    const bool climbing =
        motor->climbing.enabled && !(motor->grounded && motor->climbing.initialisedClimb);
    if (!climbing) {
        motor->inputMoveDirection = walking;
        return;
    }
    float climb = motor->inputJump ? 1.0f : ClimbSense(CameraPitch()) * direction.z;
    // Only upward movement is held back at the top; climbing down and moving across still work.
    if (climb > 0.0f && canClimbHigher && !canClimbHigher()) {
        climb = 0.0f;
    }
    motor->inputMoveDirection = glm::vec3(walking.x, climb, walking.z);
}

}  // namespace Moving
