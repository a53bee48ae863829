/*
 * Moves a character controller by input, gravity, jumps, swimming, climbing and moving platforms,
 * and tells the other components of its object what happened. UpdateMotor computes a wanted
 * velocity, moves the controller, derives the real velocity from the distance covered and then
 * settles whether the character left or reached the ground. OnControllerColliderHit supplies the
 * ground normal and platform of that move, so both are cleared just before it. The velocity kept
 * in movement feeds the next update, which makes the order of these steps matter.
 */
#include "gameplay/CharacterMotor.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace Moving {
namespace {

constexpr glm::vec3 Up{0.0f, 1.0f, 0.0f};
constexpr float RadiansToDegrees = 57.29578f;
constexpr float DegreesToRadians = 0.017453292519943295f;
// Pressing jump this long before touching ground still jumps on landing.
constexpr float JumpBufferSeconds = 0.2f;
// Sinking in water slows by a quarter each update.
constexpr float SinkingSlowdown = 0.75f;

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A zero (or not finite) vector stays zero rather than becoming NaN.
glm::vec3 SafeNormalize(const glm::vec3& v) {
    const float length = glm::length(v);
    return length > 1e-6f && std::isfinite(length) ? v / length : glm::vec3(0.0f);
}

// The part of v that lies along `onto`, which need not have length 1; a zero `onto` gives zero.
glm::vec3 Project(const glm::vec3& v, const glm::vec3& onto) {
    const float squared = glm::dot(onto, onto);
    return squared > 1e-12f ? onto * (glm::dot(v, onto) / squared) : glm::vec3(0.0f);
}

// Turns `from` towards `to` along the great circle by t; the lengths are
// interpolated too.
glm::vec3 Slerp(const glm::vec3& from, const glm::vec3& to, float t) {
    const float fromLength = glm::length(from);
    const float toLength = glm::length(to);
    // Written as a negated comparison so that a NaN length also returns here.
    if (!(fromLength > 1e-6f) || !(toLength > 1e-6f)) {
        return from;
    }
    const glm::vec3 a = from / fromLength;
    const glm::vec3 b = to / toLength;
    // Rounding can push the dot product slightly past 1, where acos would give NaN.
    const float angle = std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
    glm::vec3 direction;
    // For nearly equal directions the sine is close to 0 and could not be divided by, so a
    // straight blend is used.
    if (angle < 1e-4f) {
        direction = SafeNormalize(a + (b - a) * t);
    } else {
        const float sine = std::sin(angle);
        direction = a * (std::sin((1.0f - t) * angle) / sine) + b * (std::sin(t * angle) / sine);
    }
    return direction * (fromLength + (toLength - fromLength) * t);
}

}  // namespace

void CharacterMotor::Start() {
    if (controller == nullptr) {
        controller = gameObject().GetComponent<Engine::CharacterController>();
    }
    if (controller == nullptr) {
        Engine::Log::Error("The character motor found no character controller to move");
    }
    // Falls are measured from the highest point, so it starts at the spawn position instead of a
    // default height.
    highestSinceGround = transform().position().y;
}

// Platform velocity and correction are stepped here in both modes, while UpdateMotor runs either
// here or in Update, depending on useFixedUpdate.
void CharacterMotor::FixedUpdate() {
    const float deltaTime = Engine::Time::deltaTime();
    if (movingPlatform.enabled) {
        UpdatePlatformVelocity(deltaTime);
    }
    StepPlatformCorrection();
    if (useFixedUpdate) {
        UpdateMotor(deltaTime, Engine::Time::time());
    }
}

void CharacterMotor::Update() {
    if (!useFixedUpdate) {
        UpdateMotor(Engine::Time::deltaTime(), Engine::Time::time());
    }
}

// Calls the message on every other live component that listens and returns how many there were,
// which SetVelocity uses to report that nobody did.
template <class Message>
int CharacterMotor::Send(Message message) {
    int receivers = 0;
    for (const auto& component : gameObject().GetAllComponents()) {
        if (component.get() == this || component->IsDestroyed()) {
            continue;
        }
        if (auto* listener = dynamic_cast<CharacterMotorListener*>(component.get())) {
            message(*listener);
            receivers++;
        }
    }
    return receivers;
}

void CharacterMotor::UpdateMotor(float deltaTime, float now) {
    // A frame of no time moves nothing and gives no velocity to divide out.
    if (!(deltaTime > 0.0f) || !std::isfinite(deltaTime) || controller == nullptr) {
        return;
    }
    if (!Finite(inputMoveDirection)) {
        inputMoveDirection = glm::vec3(0.0f);
    }
    Engine::Transform& tr = transform();

    // Works on a copy: movement.velocity keeps the last update's result until after the move, and
    // ApplyGravityAndJumping still reads its vertical part.
    glm::vec3 velocity = movement.velocity;
    velocity = ApplyInputVelocityChange(velocity, deltaTime);
    velocity = ApplyGravityAndJumping(velocity, deltaTime, now);

    if (MoveWithPlatform()) {
        FollowPlatform();
    }

    // Taken after FollowPlatform, so being carried by a platform does not count as the character's
    // own velocity.
    const glm::vec3 lastPosition = tr.position();
    glm::vec3 currentMovementOffset = velocity * deltaTime;
    // At least the horizontal distance of this step, so the ground is still reached on a 45 degree
    // descent. With a step offset of 0.3 and 0.1 blocks of movement it is 0.3; with 0.5 blocks of
    // movement it is 0.5.
    const float pushDownOffset =
        std::max(controller->stepOffset,
                 glm::length(glm::vec3(currentMovementOffset.x, 0.0f, currentMovementOffset.z)));
    // Pressed onto the ground to follow it down slopes and steps. On a ladder
    // only while not climbing up, and taken back whenever it found no ground,
    // so it finds the floor (which ends climbing) without pulling the climber
    // down.
    const bool pushedDown =
        climbing.enabled ? inputMoveDirection.y <= 0.0f : GroundedAndClimbingCheck();
    if (pushedDown) {
        currentMovementOffset -= pushDownOffset * Up;
    }
    // These hold the contacts of one move only. Left over from the last one, they would keep the
    // character grounded after walking off an edge.
    movingPlatform.hitPlatform = nullptr;
    hitSomething = false;
    groundNormal = glm::vec3(0.0f);
    // The speed of the previous update, kept for the landing message because the move overwrites
    // it below.
    const float speedBeforeMove = movement.velocity.y;
    movement.collisionFlags = controller->Move(currentMovementOffset);

    // Kept for the next move, where OnControllerColliderHit compares its contact with them.
    movement.lastHitPoint = movement.hitPoint;
    lastGroundNormal = groundNormal;
    if (movingPlatform.enabled) {
        TakeNewPlatform();
    }

    // The velocity the move really gave, never faster sideways than asked,
    // losing what obstacles took away.
    const glm::vec3 oldHVelocity(velocity.x, 0.0f, velocity.z);
    movement.velocity = (tr.position() - lastPosition) / deltaTime;
    const glm::vec3 newHVelocity(movement.velocity.x, 0.0f, movement.velocity.z);
    const float oldSquared = glm::dot(oldHVelocity, oldHVelocity);
    if (oldSquared <= 0.0f) {
        movement.velocity = glm::vec3(0.0f, movement.velocity.y, 0.0f);
    } else {
        // The share of the asked velocity that was reached. Asked for (4, 0, 0) and moved at (2,
        // 0, 1), it is 8 / 16 = 0.5, which gives (2, 0, 0): the sideways slip is dropped. Being
        // pushed backwards gives 0.
        const float projected = glm::dot(newHVelocity, oldHVelocity) / oldSquared;
        movement.velocity =
            oldHVelocity * std::clamp(projected, 0.0f, 1.0f) + movement.velocity.y * Up;
    }
    // Falling at -0.4 while the push-down made it -15 restores -0.4. Rising at 5 but stopped at 0
    // ends the held jump instead.
    if (movement.velocity.y < velocity.y - 0.001f) {
        if (movement.velocity.y < 0.0f) {
            // Pressed down faster than it fell (the push-down): not a speed.
            movement.velocity.y = velocity.y;
        } else {
            // Something above stopped the rise.
            jumping.holdingJumpButton = false;
        }
    }

    // Only as much of the push-down as was made is taken back.
    const float intendedY = lastPosition.y + velocity.y * deltaTime;
    // If the fall alone would have ended at height 10.0 and the character is at 9.7, then 0.3 was
    // push-down. The upper bound keeps any other downward movement from being undone.
    const float pushDownMade = std::clamp(intendedY - tr.position().y, 0.0f, pushDownOffset);
    const bool takeBackPushDown = pushedDown && !IsGroundedTest();
    // `grounded` still holds the state before this move and IsGroundedTest gives the state after
    // it, so each change sends its messages once.
    if (grounded && !IsGroundedTest()) {
        grounded = false;
        if (climbing.enabled) {
            climbing.initialisedClimb = true;
        }
        if (movingPlatform.enabled && TransfersPlatformVelocity()) {
            // The platform's speed goes on with the character. It is also kept apart in
            // frameVelocity, which the permanent transfer adds to the wanted velocity until the
            // next ground contact.
            movement.frameVelocity = movingPlatform.platformVelocity;
            movement.velocity += movingPlatform.platformVelocity;
        }
        Send([](CharacterMotorListener& listener) { listener.OnFall(); });
        if (takeBackPushDown) {
            tr.SetPosition(tr.position() + pushDownMade * Up);
        }
        // Comes after the push-down is taken back, so the fall starts from the corrected height.
        TrackFallStart();
    } else if (!grounded && IsGroundedTest()) {
        grounded = true;
        jumping.jumping = false;
        climbing.enabled = false;
        StartPlatformCorrection();
        Landing landing;
        landing.fallSpeed = speedBeforeMove;
        // With a highest point of 70 and a landing at 64 the fall is 6. Landing above the recorded
        // point gives 0, not a negative height.
        landing.fallHeight = std::max(0.0f, highestSinceGround - tr.position().y);
        // Every listener gets OnLand before the first one gets OnLanded.
        Send([](CharacterMotorListener& listener) { listener.OnLand(); });
        Send([&landing](CharacterMotorListener& listener) { listener.OnLanded(landing); });
    } else if (takeBackPushDown) {
        // Still in the air on a ladder: the probe for the floor found none.
        tr.SetPosition(tr.position() + pushDownMade * Up);
    }
    // Must follow the landing above, which still needs the old highest point. On the ground, in
    // water and on ladders the record follows the character, so a fall that ends in water leaves
    // no height behind.
    if (grounded || swimming.enabled || climbing.enabled) {
        TrackFallStart();
    } else {
        highestSinceGround = std::max(highestSinceGround, tr.position().y);
    }

    // Done last, once the position is final, because the next FollowPlatform starts from this
    // point.
    if (MoveWithPlatform()) {
        RememberPlatformPoint();
    }
}

// The fall record restarts at the current position, so height lost before the halt does not count
// on the next landing. If the object is also moved, that has to happen first.
void CharacterMotor::Halt() {
    movement.velocity = glm::vec3(0.0f);
    movement.frameVelocity = glm::vec3(0.0f);
    jumping.jumping = false;
    TrackFallStart();
}

void CharacterMotor::TrackFallStart() {
    highestSinceGround = transform().position().y;
}

// Moves the velocity towards the wanted one by at most the acceleration allowed for this step. It
// runs before ApplyGravityAndJumping, which then decides the vertical part.
glm::vec3 CharacterMotor::ApplyInputVelocityChange(glm::vec3 velocity, float deltaTime) {
    if (!canControl) {
        inputMoveDirection = glm::vec3(0.0f);
    }
    glm::vec3 desiredVelocity;
    // The horizontal part of a ground normal points downhill.
    const glm::vec3 slopeAway = SafeNormalize(glm::vec3(groundNormal.x, 0.0f, groundNormal.z));
    // Sliding needs a slope to slide down: no ground normal, no sliding.
    if (grounded && TooSteep() && slopeAway != glm::vec3(0.0f)) {
        // Input is split into its part along the slope and the part across it, each with its own
        // control factor. Without input the character slides straight down at slidingSpeed.
        const glm::vec3 projectedMoveDir = Project(inputMoveDirection, slopeAway);
        desiredVelocity = slopeAway + projectedMoveDir * sliding.speedControl +
                          (inputMoveDirection - projectedMoveDir) * sliding.sidewaysControl;
        desiredVelocity *= sliding.slidingSpeed;
    } else {
        desiredVelocity = GetDesiredHorizontalVelocity();
    }

    if (!climbing.enabled && movingPlatform.enabled &&
        movingPlatform.movementTransfer == MovementTransferOnJump::PermaTransfer) {
        desiredVelocity += movement.frameVelocity;
        desiredVelocity.y = 0.0f;
    }

    if (GroundedAndClimbingCheck()) {
        desiredVelocity = AdjustGroundVelocityToNormal(desiredVelocity, groundNormal);
    } else if (!climbing.enabled) {
        // In the air the vertical speed is left out, so the whole acceleration limit goes to
        // steering. ApplyGravityAndJumping takes the fall speed from movement.velocity again.
        velocity.y = 0.0f;
    }

    // With an acceleration of 30 and a step of 0.02 seconds the velocity changes by at most 0.6,
    // so going from 0 to 4 takes seven steps.
    const float maxVelocityChange = GetMaxAcceleration(grounded) * deltaTime;
    glm::vec3 velocityChangeVector = desiredVelocity - velocity;
    if (glm::dot(velocityChangeVector, velocityChangeVector) >
        maxVelocityChange * maxVelocityChange) {
        velocityChangeVector = SafeNormalize(velocityChangeVector) * maxVelocityChange;
    }
    if (grounded || canControl) {
        velocity += velocityChangeVector;
    }
    if (GroundedAndClimbingCheck()) {
        // Following the ground uphill gives an upward speed, which would lift the character off
        // the slope if it were kept.
        velocity.y = std::min(velocity.y, 0.0f);
    }
    return velocity;
}

glm::vec3 CharacterMotor::ApplyGravityAndJumping(glm::vec3 velocity, float deltaTime, float now) {
    // -100 stands for no waiting press: it lies far outside the jump buffer.
    if (!inputJump || !canControl) {
        jumping.holdingJumpButton = false;
        jumping.lastButtonDownTime = -100.0f;
    }
    // A press is stamped once and then ages while the button is held. Pressed in the air at 5.00,
    // it still jumps on landing at 5.15 but not at 5.25.
    if (inputJump && jumping.lastButtonDownTime < 0.0f && canControl && !climbing.enabled) {
        jumping.lastButtonDownTime = now;
    }

    if (climbing.enabled) {
        // A speed in blocks per second, applied once per update.
        velocity.y = inputMoveDirection.y * climbing.speed - climbing.gravity * deltaTime;
    } else if (GroundedAndClimbingCheck()) {
        velocity.y = std::min(0.0f, velocity.y) - movement.gravity * deltaTime;
    } else {
        const float gravity = swimming.enabled ? swimming.swimmingGravity : movement.gravity;
        // Starts from movement.velocity because ApplyInputVelocityChange has set the vertical part
        // of the passed velocity to 0 in the air.
        velocity.y = movement.velocity.y - gravity * deltaTime;
        if (jumping.jumping && jumping.holdingJumpButton) {
            // Holding the button cancels gravity for the extra height.
            const float jumpSpeed =
                CalculateJumpVerticalSpeed(jumping.baseHeight * jumping.jumpingMultiplier);
            // The time needed to cover the extra height at take-off speed. With gravity 20 and a
            // jump height of 1 the speed is about 6.3, so an extra height of 1 suspends gravity
            // for about 0.16 seconds.
            const float extraTime = jumpSpeed > 0.0f ? jumping.extraHeight / jumpSpeed : 0.0f;
            if (now < jumping.lastStartTime + extraTime) {
                velocity += jumping.jumpDir * gravity * deltaTime;
            }
        }
    }
    if (!GroundedAndClimbingCheck() || climbing.enabled) {
        if (swimming.enabled) {
            // Both numbers are negative, so max picks the slower one: with a swimming gravity of
            // 2, sinking at -8 becomes -6. Slower sinking is left alone.
            if (velocity.y < -swimming.swimmingGravity) {
                velocity.y = std::max(velocity.y, SinkingSlowdown * velocity.y);
            }
        } else {
            velocity.y = std::max(velocity.y, -movement.maxFallSpeed);
        }
    }

    // In water a jump needs no ground, so swimmers can push themselves up from anywhere.
    if (GroundedAndClimbingCheck() || swimming.enabled) {
        if (jumping.enabled && canControl &&
            (now - jumping.lastButtonDownTime < JumpBufferSeconds)) {
            // Cleared here so that UpdateMotor does not take the take-off for walking off an edge
            // and send OnFall.
            grounded = false;
            jumping.jumping = true;
            jumping.lastStartTime = now;
            jumping.lastButtonDownTime = -100.0f;
            jumping.holdingJumpButton = true;
            // An amount of 0 jumps straight up and 1 jumps along the ground normal; steep ground
            // has its own amount.
            const float amount = TooSteep() ? jumping.steepPerpAmount : jumping.perpAmount;
            jumping.jumpDir = SafeNormalize(groundNormal) == glm::vec3(0.0f)
                                  ? Up
                                  : SafeNormalize(Slerp(Up, groundNormal, amount));
            if (jumping.jumpDir == glm::vec3(0.0f)) {
                jumping.jumpDir = Up;
            }
            // The old vertical speed is dropped first, otherwise a fall would eat into the height
            // of the jump.
            velocity.y = 0.0f;
            velocity += jumping.jumpDir *
                        CalculateJumpVerticalSpeed(jumping.baseHeight * jumping.jumpingMultiplier);
            if (movingPlatform.enabled && TransfersPlatformVelocity()) {
                movement.frameVelocity = movingPlatform.platformVelocity;
                velocity += movingPlatform.platformVelocity;
            }
            // The take-off height becomes the start of the fall record before listeners hear of
            // the jump.
            TrackFallStart();
            Send([](CharacterMotorListener& listener) { listener.OnJump(); });
        } else {
            jumping.holdingJumpButton = false;
        }
    }

    if (swimming.enabled) {
        // Scales the whole velocity, including a jump made in this update. The result feeds the
        // next update through the move, so a factor below 1 acts as drag.
        velocity *= swimming.swimmingSpeed;
    }
    return velocity;
}

void CharacterMotor::OnControllerColliderHit(const Engine::ControllerColliderHit& hit) {
    // Only contacts below a downward move count, and of several the flattest wins: a normal with y
    // 0.9 replaces one with 0.5, but not the other way round.
    if (hit.normal.y > 0.0f && hit.normal.y > groundNormal.y && hit.moveDirection.y < 0.0f) {
        const glm::vec3 moved = hit.point - movement.lastHitPoint;
        // Compares squared distances, so the limit is about 0.03 blocks. A contact that has hardly
        // moved keeps the last normal, which stops the ground from flickering between neighbouring
        // faces.
        if (glm::dot(moved, moved) > 0.001f || lastGroundNormal == glm::vec3(0.0f)) {
            groundNormal = hit.normal;
        } else {
            groundNormal = lastGroundNormal;
        }
        movingPlatform.hitPlatform = hit.transform();
        hitSomething = true;
        movement.hitPoint = hit.point;
        // Touching ground ends the velocity carried over from a platform.
        movement.frameVelocity = glm::vec3(0.0f);
    }
}

// Listeners hear only of changes, and before the flag is switched: during OnEnteredWater
// swimming.enabled is still false.
void CharacterMotor::SetIsSwimming(bool isSwimming) {
    if (!swimming.enabled && isSwimming) {
        Send([](CharacterMotorListener& listener) { listener.OnEnteredWater(); });
    } else if (swimming.enabled && !isSwimming) {
        Send([](CharacterMotorListener& listener) { listener.OnExitedWater(); });
    }
    swimming.enabled = isSwimming;
}

// Starting a climb stops all movement, and so does every further call with true, so it should be
// called when climbing begins and not on each frame.
void CharacterMotor::SetIsClimbing(bool isClimbing) {
    climbing.enabled = isClimbing;
    if (isClimbing) {
        jumping.jumping = false;
        climbing.initialisedClimb = false;
        movement.velocity = glm::vec3(0.0f);
    }
}

void CharacterMotor::SetVelocity(const glm::vec3& velocity) {
    // Treated as airborne from here on, so the next move is not handled as leaving the ground and
    // sends no OnFall.
    grounded = false;
    movement.velocity = Finite(velocity) ? velocity : glm::vec3(0.0f);
    movement.frameVelocity = glm::vec3(0.0f);
    TrackFallStart();
    if (Send([](CharacterMotorListener& listener) { listener.OnExternalVelocity(); }) == 0) {
        Engine::Log::Error("OnExternalVelocity has no receiver on the character motor's object");
    }
}

bool CharacterMotor::IsTouchingCeiling() const {
    return Engine::HasFlag(movement.collisionFlags, Engine::CollisionFlags::Above);
}

bool CharacterMotor::TooSteep() const {
    const float limit = controller != nullptr ? controller->slopeLimit : 45.0f;
    // A 45 degree limit gives 0.707, so a normal with y 0.6 is too steep. Without ground contact
    // the normal is zero and this is true as well, which is why sliding also checks the slope
    // direction.
    return groundNormal.y <= std::cos(limit * DegreesToRadians);
}

float CharacterMotor::MaxSpeedInDirection(const glm::vec3& desiredMovementDirection) const {
    const glm::vec3 level(desiredMovementDirection.x, 0.0f, desiredMovementDirection.z);
    if (glm::dot(level, level) <= 1e-12f || !Finite(level)) {
        return 0.0f;
    }
    const float forward =
        movement.maxForwardSpeed * (inputRun && canControl ? movement.runSpeedMultiplier : 1.0f);
    const float ahead = desiredMovementDirection.z > 0.0f ? forward : movement.maxBackwardsSpeed;
    if (!(movement.maxSidewaysSpeed > 0.0f)) {
        // No sideways speed: the ellipse of speeds is a line along z.
        return ahead * std::abs(level.z) / glm::length(level) * movement.speedMultiplier;
    }
    // An ellipse of speeds: forward or backwards along z, sideways along x.
    const float zAxisEllipseMultiplier = ahead / movement.maxSidewaysSpeed;
    if (!(zAxisEllipseMultiplier > 0.0f)) {
        return movement.maxSidewaysSpeed * std::abs(level.x) / glm::length(level) *
               movement.speedMultiplier;
    }
    // Squeezes z so the ellipse becomes a circle, normalises there and stretches back. With 6
    // ahead and 4 sideways the ratio is 1.5, and the diagonal (1, 0, 1) gives about 4.7. The
    // length of the input does not matter here.
    const glm::vec3 temp =
        SafeNormalize(glm::vec3(level.x, 0.0f, level.z / zAxisEllipseMultiplier));
    const float length = glm::length(glm::vec3(temp.x, 0.0f, temp.z * zAxisEllipseMultiplier)) *
                         movement.maxSidewaysSpeed;
    return length * movement.speedMultiplier;
}

glm::vec3 CharacterMotor::GetDesiredHorizontalVelocity() const {
    if (climbing.enabled) {
        // On a ladder the input is passed on without the speed limits; ApplyGravityAndJumping sets
        // the vertical part from the climbing speed.
        return inputMoveDirection;
    }
    const Engine::Transform& tr = transform();
    // Forward, backward and sideways limits belong to the character's own axes, so the direction
    // is turned into them and back at the end.
    const glm::vec3 desiredLocalDirection = tr.InverseTransformDirection(inputMoveDirection);
    float maxSpeed = MaxSpeedInDirection(desiredLocalDirection);
    if (swimming.enabled) {
        maxSpeed *= swimming.swimmingSpeed;
    }
    if (grounded) {
        // Slower uphill; the angle of the last real velocity.
        const float rising = std::clamp(SafeNormalize(movement.velocity).y, -1.0f, 1.0f);
        // Moving up as fast as forward gives 45 degrees; downhill the angle is negative, so the
        // curve can treat the two differently.
        const float movementSlopeAngle = std::asin(rising) * RadiansToDegrees;
        maxSpeed *= movement.slopeSpeedMultiplier.Evaluate(movementSlopeAngle);
    }
    return tr.TransformDirection(desiredLocalDirection * maxSpeed);
}

// Turns the velocity into the plane of the ground and keeps its length. On a 45 degree rise (0, 0,
// 4) becomes about (0, 2.83, 2.83).
glm::vec3 CharacterMotor::AdjustGroundVelocityToNormal(const glm::vec3& hVelocity,
                                                       const glm::vec3& normal) const {
    const glm::vec3 sideways = glm::cross(Up, hVelocity);
    const glm::vec3 along = SafeNormalize(glm::cross(sideways, normal));
    // No ground to follow (or no way along it): the velocity stays as it is.
    if (along == glm::vec3(0.0f)) {
        return hVelocity;
    }
    return along * glm::length(hVelocity);
}

// The take-off speed that just reaches a height, the root of 2 * height * gravity: 1.25 blocks at
// gravity 20 need about 7.07. A negative height gives 0, and without swimming gravity the normal
// one is used.
float CharacterMotor::CalculateJumpVerticalSpeed(float targetJumpHeight) const {
    float gravity = movement.gravity;
    if (swimming.enabled && swimming.swimmingGravity > 0.0f) {
        gravity = swimming.swimmingGravity;
    }
    return std::sqrt(std::max(0.0f, 2.0f * targetJumpHeight * gravity));
}

}  // namespace Moving
