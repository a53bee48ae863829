#pragma once

#include <glm/vec3.hpp>

#include "engine/Component.h"
#include "engine/physics/CharacterController.h"
#include "gameplay/CharacterMotorSettings.h"
#include "gameplay/PlayerMotor.h"

namespace Moving {

// Turns a wished move direction and a jump button into a velocity every
// update and moves the object's capsule character controller by it: walking
// with speeds by direction and acceleration, sliding down slopes steeper than
// the controller's slope limit, jumping (with a short buffer and a higher
// jump while the button is held), gravity up to a terminal speed, riding
// moving platforms, swimming while `swimming.enabled` and climbing while
// `climbing.enabled`.
//
// Its messages go to the components of its object that are
// CharacterMotorListeners. Main thread only; the update runs every physics
// step (useFixedUpdate) or every frame.
//
// Where it differs from a plain reading of its rules, on purpose:
// - an update of zero (or non-finite) duration does nothing, rather than
//   dividing by it;
// - zero vectors are never normalised (a missing ground normal neither slides
//   nor aims a jump), and the slope angle's asin is taken of a clamped value;
// - on a ladder the climbing speed is a speed: the motor climbs `climbing.speed`
//   blocks per second (it was scaled by the frame time twice, which left
//   ladders all but unclimbable); climbing up it is not pushed down onto the
//   ground, otherwise the push-down only probes for the floor (it is taken
//   back when no floor was found), and only as much push-down as was made is
//   ever taken back;
// - in water with no swimming gravity (the default), a jump takes its speed
//   from the ordinary gravity, so a swimmer can rise;
// - standing on world geometry (which has no transform) leaves any moving
//   platform, instead of riding the last platform on for ever.
class CharacterMotor : public Engine::CloneableComponent<CharacterMotor>,
                       public Engine::ControllerHitReceiver,
                       public Delvemark::PlayerMotor {
public:
    bool canControl = true;
    bool useFixedUpdate = true;
    // World space, length 0...1; set by FPSInputController.
    glm::vec3 inputMoveDirection{0.0f};
    bool inputJump = false;
    // Run key held: forward walking (not backwards or sideways) is faster.
    bool inputRun = false;

    CharacterMotorMovement movement;
    CharacterMotorJumping jumping;
    CharacterMotorMovingPlatform movingPlatform;
    CharacterMotorSliding sliding;
    CharacterMotorSwimming swimming;
    CharacterMotorClimbing climbing;

    bool grounded = true;
    glm::vec3 groundNormal{0.0f};
    glm::vec3 lastGroundNormal{0.0f};

    // The controller it moves: taken from its object when not configured.
    Engine::CharacterController* controller = nullptr;

    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnControllerColliderHit(const Engine::ControllerColliderHit& hit) override;

    const glm::vec3& velocity() const { return movement.velocity; }
    bool GroundedAndClimbingCheck() const {
        return climbing.enabled ? climbing.initialisedClimb : grounded;
    }
    void SetIsSwimming(bool isSwimming);
    void SetIsClimbing(bool isClimbing);
    void SetVelocity(const glm::vec3& velocity);
    void SetControllable(bool controllable) { canControl = controllable; }
    // Stops dead where it is (flying ends, a teleport): no velocity, and a
    // fall is measured from here.
    void Halt();

    const glm::vec3& GetDirection() const { return inputMoveDirection; }
    bool IsJumping() const { return jumping.jumping; }
    bool IsGrounded() const override { return grounded; }
    bool IsSliding() const { return grounded && sliding.enabled && TooSteep(); }
    bool IsTouchingCeiling() const;
    bool TooSteep() const;
    bool IsGroundedTest() const { return groundNormal.y > 0.01f; }
    bool IsInWater() const { return swimming.enabled; }
    bool IsOnLadder() const { return climbing.enabled; }

    // ---- what the player reads and sets of it
    void SetMotorEnabled(bool enabled) override { SetEnabled(enabled); }
    bool MotorEnabled() const override { return enabled(); }
    glm::vec3 Velocity() const override { return movement.velocity; }
    bool IsSwimming() const override { return swimming.enabled; }
    bool IsClimbing() const override { return climbing.enabled; }
    float MaxForwardSpeed() const override { return movement.maxForwardSpeed; }
    void SetMaxForwardSpeed(float speed) override { movement.maxForwardSpeed = speed; }
    void SetJumpMultiplier(float multiplier) override { jumping.jumpingMultiplier = multiplier; }
    void SetSpeedMultiplier(float multiplier) override { movement.speedMultiplier = multiplier; }
    void OnTeleported() override { Halt(); }

    float MaxSpeedInDirection(const glm::vec3& desiredMovementDirection) const;
    glm::vec3 GetDesiredHorizontalVelocity() const;
    glm::vec3 AdjustGroundVelocityToNormal(const glm::vec3& hVelocity,
                                           const glm::vec3& normal) const;
    float GetMaxAcceleration(bool onGround) const {
        return onGround ? movement.maxGroundAcceleration : movement.maxAirAcceleration;
    }
    float CalculateJumpVerticalSpeed(float targetJumpHeight) const;

    // One update of `deltaTime` seconds at time `now` (what FixedUpdate or
    // Update run).
    void UpdateMotor(float deltaTime, float now);

private:
    glm::vec3 ApplyInputVelocityChange(glm::vec3 velocity, float deltaTime);
    glm::vec3 ApplyGravityAndJumping(glm::vec3 velocity, float deltaTime, float now);
    void TrackFallStart();

    // Platforms (CharacterMotorPlatforms.cpp).
    Engine::Transform* ActivePlatform() const;
    bool MoveWithPlatform() const;
    void UpdatePlatformVelocity(float deltaTime);
    void FollowPlatform();
    void TakeNewPlatform();
    void RememberPlatformPoint();
    void StartPlatformCorrection();
    void StepPlatformCorrection();
    bool TransfersPlatformVelocity() const;

    template <class Message>
    int Send(Message message);

    // Landing reports.
    float highestSinceGround = 0.0f;
    // Platform-velocity correction waiting for its physics steps.
    int correctionStepsLeft = 0;
    std::weak_ptr<Engine::GameObject> correctionPlatform;
    // Set by a contact during this update's move (hitPlatform may be none:
    // world geometry).
    bool hitSomething = false;
};

}  // namespace Moving
