#pragma once

#include <glm/vec3.hpp>

namespace Delvemark {

// What the player reads and sets of whatever moves its body: the character
// motor in play, a scripted walk in headless runs, fakes in tests. The
// motor reports jumps, water and landings back through the player's
// OnJump, OnEnteredWater, OnExitedWater and OnLanded.
class PlayerMotor {
public:
    virtual ~PlayerMotor() = default;

    // Moving the body at all: off until the player is in control and while
    // it flies.
    virtual void SetMotorEnabled(bool enabled) = 0;
    virtual bool MotorEnabled() const = 0;

    virtual glm::vec3 Velocity() const = 0;
    virtual bool IsGrounded() const { return true; }
    virtual bool IsSwimming() const { return false; }
    virtual bool IsClimbing() const { return false; }

    // The top walking speed ahead; debug keys change it.
    virtual float MaxForwardSpeed() const { return 0.0f; }
    virtual void SetMaxForwardSpeed(float /*speed*/) {}
    // Buffs: the jump's height and the walking speed, times these.
    virtual void SetJumpMultiplier(float /*multiplier*/) {}
    virtual void SetSpeedMultiplier(float /*multiplier*/) {}

    // The body was put somewhere else: whatever speed it had is forgotten, so
    // that a rescued or teleported player does not arrive still falling.
    virtual void OnTeleported() {}
};

}  // namespace Delvemark
