/*
 * Carries the motor by an anchor: a world point and rotation are stored with their platform-local
 * forms, and how far the local forms have since moved in the world is the motion to apply.
 * TakeNewPlatform raises newPlatform; the next UpdatePlatformVelocity reports zero velocity and
 * clears it, which is why the correction for a fresh platform is put off.
 */
#include <glm/gtc/quaternion.hpp>

#include "engine/GameObject.h"
#include "engine/MathHelpers.h"
#include "engine/Transform.h"
#include "gameplay/CharacterMotor.h"

// How the character motor rides moving platforms: what it stands on becomes
// its active platform; every physics step the platform's motion at the
// motor's feet gives the platform velocity, and while grounded on it the
// motor is carried along and turned with it.

namespace Moving {
namespace {}  // namespace

Engine::Transform* CharacterMotor::ActivePlatform() const {
    const std::shared_ptr<Engine::GameObject> platform = movingPlatform.activePlatform.lock();
    // A destroyed object can still be locked while something holds it, hence the second test. The
    // returned pointer keeps nothing alive.
    return platform && !platform->IsDestroyed() ? &platform->transform() : nullptr;
}

bool CharacterMotor::TransfersPlatformVelocity() const {
    return movingPlatform.movementTransfer == MovementTransferOnJump::InitTransfer ||
           movingPlatform.movementTransfer == MovementTransferOnJump::PermaTransfer;
}

bool CharacterMotor::MoveWithPlatform() const {
    return movingPlatform.enabled &&
           (grounded || movingPlatform.movementTransfer == MovementTransferOnJump::PermaLocked) &&
           ActivePlatform() != nullptr;
}

void CharacterMotor::UpdatePlatformVelocity(float deltaTime) {
    Engine::Transform* platform = ActivePlatform();
    // The anchor goes through the current matrix and the previous one: 0.1 blocks moved in 0.02
    // seconds gives 5 blocks per second. Using a point on the platform, not its origin, counts
    // turning as well.
    if (platform != nullptr && !movingPlatform.newPlatform && deltaTime > 0.0f) {
        const glm::mat4 now = platform->localToWorldMatrix();
        const glm::vec4 point(movingPlatform.activeLocalPoint, 1.0f);
        movingPlatform.platformVelocity =
            glm::vec3(now * point - movingPlatform.lastMatrix * point) / deltaTime;
    } else {
        movingPlatform.platformVelocity = glm::vec3(0.0f);
    }
    if (platform != nullptr) {
        movingPlatform.lastMatrix = platform->localToWorldMatrix();
    }
    movingPlatform.newPlatform = false;
}

// Needs MoveWithPlatform to hold, since the platform is used without a null test, and an anchor
// from RememberPlatformPoint.
void CharacterMotor::FollowPlatform() {
    Engine::Transform* platform = ActivePlatform();
    const glm::vec3 newGlobalPoint = platform->TransformPoint(movingPlatform.activeLocalPoint);
    const glm::vec3 moveDistance = newGlobalPoint - movingPlatform.activeGlobalPoint;
    if (moveDistance != glm::vec3(0.0f)) {
        controller->Move(moveDistance);
    }
    const glm::quat newGlobalRotation = platform->rotation() * movingPlatform.activeLocalRotation;
    const glm::quat rotationDiff =
        newGlobalRotation * glm::inverse(movingPlatform.activeGlobalRotation);
    // Only yaw is taken over, so a tilting platform does not tip the motor; 350 degrees becomes
    // -10, the short way round.
    float yRotation = Engine::MathHelpers::EulerAngles(rotationDiff).y;
    if (yRotation > 180.0f) {
        yRotation -= 360.0f;
    }
    if (yRotation != 0.0f) {
        transform().Rotate({0.0f, yRotation, 0.0f});
    }
}

void CharacterMotor::TakeNewPlatform() {
    // World geometry has no transform: standing on it leaves any platform.
    if (!hitSomething || movingPlatform.hitPlatform == ActivePlatform()) {
        return;
    }
    Engine::Transform* hit = movingPlatform.hitPlatform;
    if (hit == nullptr) {
        movingPlatform.activePlatform.reset();
        movingPlatform.newPlatform = false;
        return;
    }
    movingPlatform.activePlatform = hit->gameObject().weak_from_this();
    movingPlatform.lastMatrix = hit->localToWorldMatrix();
    movingPlatform.newPlatform = true;
}

void CharacterMotor::RememberPlatformPoint() {
    Engine::Transform* platform = ActivePlatform();
    const Engine::Transform& tr = transform();
    // The centre of the capsule's lower sphere: with centre 0, height 2 and radius 0.5 it lies 0.5
    // below the position, not at the very bottom.
    movingPlatform.activeGlobalPoint =
        tr.position() + Engine::MathHelpers::Up *
                            (controller->center.y - controller->height * 0.5f + controller->radius);
    movingPlatform.activeLocalPoint =
        platform->InverseTransformPoint(movingPlatform.activeGlobalPoint);
    movingPlatform.activeGlobalRotation = tr.rotation();
    movingPlatform.activeLocalRotation =
        glm::inverse(platform->rotation()) * movingPlatform.activeGlobalRotation;
}

void CharacterMotor::StartPlatformCorrection() {
    if (!movingPlatform.enabled || !TransfersPlatformVelocity()) {
        return;
    }
    if (movingPlatform.newPlatform) {
        // The new platform's velocity is known two physics steps later.
        correctionPlatform = movingPlatform.activePlatform;
        correctionStepsLeft = 2;
        return;
    }
    movement.velocity -= movingPlatform.platformVelocity;
}

void CharacterMotor::StepPlatformCorrection() {
    // From 2, the first call leaves 1 and returns, the second reaches 0 and goes on; later calls
    // stop at the first test.
    if (correctionStepsLeft <= 0 || --correctionStepsLeft > 0) {
        return;
    }
    const std::shared_ptr<Engine::GameObject> platform = correctionPlatform.lock();
    correctionPlatform.reset();
    // Leaving the ground or changing platform by now drops the correction. The null test keeps two
    // vanished platforms from comparing equal.
    if (grounded && platform && platform == movingPlatform.activePlatform.lock()) {
        movement.velocity -= movingPlatform.platformVelocity;
    }
}

}  // namespace Moving
