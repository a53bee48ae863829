/*
 * Steers the camera from keyboard and mouse through a FlyingCameraMotion, which holds the position
 * and angles between frames. Start copies the transform into it; after that Update steps the
 * motion and writes the result back to the transform, so the motion is the source and the
 * transform follows.
 */
#include "gameplay/FlyingCamera.h"

#include "engine/CameraView.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace Delvemark {
namespace {

float KeyPair(Engine::KeyCode positive, Engine::KeyCode negative) {
    // Holding both keys cancels out to 0.
    return (Engine::Input::GetKey(positive) ? 1.0f : 0.0f) -
           (Engine::Input::GetKey(negative) ? 1.0f : 0.0f);
}

}  // namespace

void FlyingCamera::Start() {
    // Take over wherever the scene put the camera.
    motion.position = transform().position();
    const glm::vec3 euler = transform().eulerAngles();
    // Euler angles run from 0 to 360, so a pitch of 350 becomes -10, a signed angle around level.
    motion.pitchDegrees = euler.x > 180.0f ? euler.x - 360.0f : euler.x;
    motion.yawDegrees = euler.y;
    Engine::Input::SetCursorLocked(true);
}

FlyingCameraInput FlyingCamera::ReadInput() {
    using Engine::KeyCode;
    FlyingCameraInput input;
    // With a free cursor, mouse movement does not turn the view.
    if (Engine::Input::IsCursorLocked()) {
        input.mouseDelta = {Engine::Input::GetAxisRaw("Mouse X"),
                            Engine::Input::GetAxisRaw("Mouse Y")};
    }
    input.forward = KeyPair(KeyCode::W, KeyCode::S);
    input.sideways = KeyPair(KeyCode::D, KeyCode::A);
    input.upwards = KeyPair(KeyCode::Space, KeyCode::LeftShift);
    input.fast = Engine::Input::GetKey(KeyCode::LeftControl);
    return input;
}

PlayerPose FlyingCamera::StreamingPose() const {
    const glm::quat heading = Engine::CameraMath::RotationFromEuler(0.0f, motion.yawDegrees);
    PlayerPose pose;
    pose.position = motion.position;
    pose.forward = Engine::CameraMath::Forward(heading);
    pose.right = Engine::CameraMath::Right(heading);
    return pose;
}

void FlyingCamera::OnTeleported() {
    // Without this copy the next Update would put the camera back at its old position.
    motion.position = transform().position();
}

void FlyingCamera::Update() {
    if (Engine::Input::GetKeyDown(Engine::KeyCode::Escape)) {
        Engine::Input::SetCursorLocked(false);
    } else if (Engine::Input::GetMouseButtonDown(0)) {
        Engine::Input::SetCursorLocked(true);
    }
    motion.Step(ReadInput(), Engine::Time::deltaTime());
    transform().SetPositionAndRotation(motion.position, motion.Rotation());
}

}  // namespace Delvemark
