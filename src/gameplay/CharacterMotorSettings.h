#pragma once

#include <limits>
#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/AnimationCurve.h"
#include "engine/physics/CollisionFlags.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace Moving {

// Speeds in blocks per second, accelerations in blocks per second squared.
struct CharacterMotorMovement {
    float maxForwardSpeed = 3.0f;
    float maxSidewaysSpeed = 2.0f;
    float maxBackwardsSpeed = 2.0f;
    // Set by buffs.
    float speedMultiplier = 1.0f;
    // Forward speeds grow by this while the run key is held.
    float runSpeedMultiplier = 1.6f;
    // Of the slope angle in degrees (positive uphill).
    Engine::AnimationCurve slopeSpeedMultiplier{{-90.0f, 1.0f}, {0.0f, 1.0f}, {90.0f, 0.0f}};
    float maxGroundAcceleration = 30.0f;
    float maxAirAcceleration = 20.0f;
    float gravity = 9.81f;
    float maxFallSpeed = 20.0f;
    // Of the last controller move.
    Engine::CollisionFlags collisionFlags = Engine::CollisionFlags::None;
    glm::vec3 velocity{0.0f};
    glm::vec3 frameVelocity{0.0f};
    glm::vec3 hitPoint{0.0f};
    glm::vec3 lastHitPoint{std::numeric_limits<float>::infinity(), 0.0f, 0.0f};
};

enum class MovementTransferOnJump {
    None = 0,
    InitTransfer = 1,
    PermaTransfer = 2,
    PermaLocked = 3
};

struct CharacterMotorJumping {
    bool enabled = true;
    float baseHeight = 1.0f;
    // Set by buffs.
    float jumpingMultiplier = 1.0f;
    // Holding the button keeps the rise going for this much more height.
    float extraHeight = 4.1f;
    float perpAmount = 0.0f;
    float steepPerpAmount = 0.5f;
    bool jumping = false;
    bool isSwimming = false;
    bool holdingJumpButton = false;
    float lastStartTime = 0.0f;
    float lastButtonDownTime = -100.0f;
    glm::vec3 jumpDir{0.0f, 1.0f, 0.0f};
};

struct CharacterMotorMovingPlatform {
    bool enabled = true;
    MovementTransferOnJump movementTransfer = MovementTransferOnJump::PermaTransfer;
    // What the last move stood on; valid during one update only.
    Engine::Transform* hitPlatform = nullptr;
    // The platform the motor rides; it may go away at any time.
    std::weak_ptr<Engine::GameObject> activePlatform;
    glm::vec3 activeLocalPoint{0.0f};
    glm::vec3 activeGlobalPoint{0.0f};
    glm::quat activeLocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat activeGlobalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::mat4 lastMatrix{1.0f};
    glm::vec3 platformVelocity{0.0f};
    bool newPlatform = false;
};

struct CharacterMotorSliding {
    bool enabled = true;
    float slidingSpeed = 15.0f;
    float sidewaysControl = 1.0f;
    float speedControl = 0.4f;
};

struct CharacterMotorSwimming {
    // In water. Set by water (through SetIsSwimming); true on construction, as
    // the scene starts it, until water detection first says otherwise.
    bool enabled = true;
    float swimmingSpeed = 0.75f;
    float jumpingMultiplier = 0.5f;
    float swimmingGravity = 0.0f;
};

struct CharacterMotorClimbing {
    // On a ladder. Set by ladders (through SetIsClimbing); landing ends it.
    bool enabled = false;
    // The motor has left the ground since climbing began.
    bool initialisedClimb = false;
    // Blocks per second up or down.
    float speed = 0.75f;
    float gravity = 0.0f;
};

// One landing, told once however many faces the capsule touched.
struct Landing {
    // The vertical speed just before touching down (negative when falling).
    float fallSpeed = 0.0f;
    // From the highest point since the motor left the ground (or left water
    // or a ladder) down to where it landed.
    float fallHeight = 0.0f;
};

// Components on the motor's object that want its messages.
class CharacterMotorListener {
public:
    virtual ~CharacterMotorListener() = default;
    virtual void OnJump() {}
    virtual void OnFall() {}
    virtual void OnLand() {}
    // Right after OnLand, with what the landing was like.
    virtual void OnLanded(const Landing& /*landing*/) {}
    virtual void OnEnteredWater() {}
    virtual void OnExitedWater() {}
    virtual void OnExternalVelocity() {}
};

}  // namespace Moving
