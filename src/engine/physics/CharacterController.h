#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/Component.h"
#include "engine/physics/CapsuleMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionFlags.h"
#include "engine/physics/PhysicsLayers.h"

namespace Engine {

class CharacterController;
class Transform;

// One thing a controller's move ran into.
struct ControllerColliderHit {
    CharacterController* controller = nullptr;
    const Collider* collider = nullptr;
    glm::vec3 point{0.0f};   // on the collider's surface
    glm::vec3 normal{0.0f};  // from the surface towards the capsule
    // The part of the move during which it was met (stepping up a stair moves
    // up, across and down), and that part's length.
    glm::vec3 moveDirection{0.0f};
    float moveLength = 0.0f;

    Transform* transform() const { return collider ? collider->AttachedTransform() : nullptr; }
};

// Components on the controller's object that want its contact reports: each
// move reports every collider and normal it met, once, before Move returns.
class ControllerHitReceiver {
public:
    virtual ~ControllerHitReceiver() = default;
    virtual void OnControllerColliderHit(const ControllerColliderHit& hit) = 0;
};

// A trigger the controller overlaps. On exit the collider may already be
// gone (its chunk was unloaded); then `collider` is none and only its layer
// is known.
struct TriggerContact {
    const Collider* collider = nullptr;
    int layer = PhysicsLayers::Default;
};

// Components on the controller's object that want to hear about triggers:
// once per physics step, exits first, then enters, then stays.
class TriggerReceiver {
public:
    virtual ~TriggerReceiver() = default;
    virtual void OnTriggerEnter(const TriggerContact& /*trigger*/) {}
    virtual void OnTriggerStay(const TriggerContact& /*trigger*/) {}
    virtual void OnTriggerExit(const TriggerContact& /*trigger*/) {}
};

// An upright capsule that moves its object by offsets, colliding and sliding
// against the current physics scene's solid colliders on the layers that
// collide with its own: it climbs steps up to stepOffset high (from the
// ground), refuses slopes steeper than slopeLimit, stays a radius away from
// surfaces and counts those within skinWidth beyond that as touched. The
// capsule ignores the object's rotation and scale; `center` is turned with the
// object. Main thread only; deterministic at a fixed step.
class CharacterController : public CloneableComponent<CharacterController>, public ColliderWatcher {
public:
    CharacterController() = default;
    // A copy has the same settings and has touched nothing yet.
    CharacterController(const CharacterController& other);
    ~CharacterController() override;

    glm::vec3 center{0.0f};
    float height = 2.0f;
    float radius = 0.5f;
    float slopeLimit = 45.0f;  // degrees
    float stepOffset = 0.3f;
    float skinWidth = 0.08f;
    int layer = PhysicsLayers::Player;
    // Gravity of SimpleMove, in units per second squared.
    float simpleMoveGravity = 9.81f;

    // Moves by the offset (world units) and reports what it met. A non-finite
    // offset moves nothing (logged).
    CollisionFlags Move(const glm::vec3& offset);
    // Moves horizontally at `speed` units per second for this frame's time,
    // falling under gravity; the vertical part of speed is ignored. True when
    // grounded afterwards.
    bool SimpleMove(const glm::vec3& speed);

    bool isGrounded() const { return HasFlag(flags, CollisionFlags::Below); }
    CollisionFlags collisionFlags() const { return flags; }
    // The last move's displacement over that frame's time.
    glm::vec3 velocity() const { return lastVelocity; }

    // The capsule in world space: its centre and its two sphere centres.
    glm::vec3 WorldCenter() const;
    void CapsuleEnds(glm::vec3& bottom, glm::vec3& top) const;
    // The triggers it overlapped at the last physics step.
    std::vector<TriggerContact> OverlappingTriggers() const { return triggers; }

    void OnEnable() override;
    void OnDisable() override;
    // Once per physics step: which triggers it overlaps.
    void FixedUpdate() override;

    void ForgetCollider(const Collider& collider) override;

private:
    float SafeRadius() const;
    float HalfSegment() const;
    void ReportHits(const std::vector<CapsuleContact>& contacts);
    void RefreshTriggers();

    CollisionFlags flags = CollisionFlags::None;
    glm::vec3 lastVelocity{0.0f};
    float fallSpeed = 0.0f;  // SimpleMove's vertical speed
    std::vector<TriggerContact> triggers;
    bool warnedAboutOffset = false;
};

}  // namespace Engine
