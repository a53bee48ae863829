/*
 * Moves an upright capsule through the faces a physics scene gathers around it, and tells
 * components on the same object what it ran into and which triggers it overlaps. Move builds a
 * capsule from the settings, lets a CapsuleMover slide it, may try a second path over a low
 * obstacle, then stores the flags and velocity and reports the contacts. SimpleMove adds a fall
 * speed on top of Move. The flags of one move decide whether the next one counts as grounded.
 * Triggers take a separate path: each FixedUpdate compares the new overlaps with the stored list.
 */
#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MathHelpers.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/PhysicsScene.h"

namespace Engine {
namespace {

constexpr float DegreesToRadians = 0.017453292519943295f;

// A forgotten collider is null and matches nothing, so its entry ends up among the exits.
bool SameTrigger(const TriggerContact& a, const TriggerContact& b) {
    return a.collider != nullptr && a.collider == b.collider;
}

}  // namespace

// Flags, velocity, fall speed and triggers keep their defaults, so a copy is not grounded until it
// has moved.
CharacterController::CharacterController(const CharacterController& other)
    : CloneableComponent<CharacterController>(other),
      center(other.center),
      height(other.height),
      radius(other.radius),
      slopeLimit(other.slopeLimit),
      stepOffset(other.stepOffset),
      skinWidth(other.skinWidth),
      layer(other.layer),
      simpleMoveGravity(other.simpleMoveGravity) {}

CharacterController::~CharacterController() {
    PhysicsScene::RemoveWatcher(*this);
}

void CharacterController::OnEnable() {
    PhysicsScene::AddWatcher(*this);
}

// The list is dropped without exit reports; after enabling again, triggers still overlapped are
// reported as entered.
void CharacterController::OnDisable() {
    PhysicsScene::RemoveWatcher(*this);
    triggers.clear();
}

float CharacterController::SafeRadius() const {
    return std::isfinite(radius) ? std::max(radius, 0.01f) : 0.5f;
}

// The height includes both round ends: height 2 and radius 0.5 leave a half segment of 0.5. A
// height below twice the radius gives 0, which makes the capsule a sphere.
float CharacterController::HalfSegment() const {
    const float safeHeight = std::isfinite(height) ? height : 2.0f;
    return std::max(0.0f, safeHeight * 0.5f - SafeRadius());
}

glm::vec3 CharacterController::WorldCenter() const {
    const Transform& own = transform();
    return own.position() + own.rotation() * center;
}

void CharacterController::CapsuleEnds(glm::vec3& bottom, glm::vec3& top) const {
    const glm::vec3 middle = WorldCenter();
    const glm::vec3 half(0.0f, HalfSegment(), 0.0f);
    bottom = middle - half;
    top = middle + half;
}

CollisionFlags CharacterController::Move(const glm::vec3& offset) {
    if (!MathHelpers::IsFinite(offset)) {
        // Logged for the first bad offset of this controller and not again, as a caller may repeat
        // it every frame. The flags returned are those of the previous move.
        if (!warnedAboutOffset) {
            warnedAboutOffset = true;
            Log::Error("A character controller was asked to move by an offset that is not finite");
        }
        return flags;
    }
    CapsuleShape shape;
    shape.radius = SafeRadius();
    shape.halfSegment = HalfSegment();
    shape.skinWidth = std::isfinite(skinWidth) ? std::max(skinWidth, 0.0f) : 0.0f;
    // Limited to 0 to 90 degrees, where the cosine falls steadily from 1 to 0, so a normal's y can
    // be compared with it directly; 45 degrees gives about 0.707.
    const float limit = std::isfinite(slopeLimit) ? std::clamp(slopeLimit, 0.0f, 90.0f) : 45.0f;
    shape.slopeLimitCos = std::cos(limit * DegreesToRadians);
    const float step = std::isfinite(stepOffset) ? std::max(stepOffset, 0.0f) : 0.0f;
    shape.stepOffset = step;

    const glm::vec3 start = WorldCenter();
    const glm::vec3 level(offset.x, 0.0f, offset.z);
    const float levelLength = glm::length(level);

    // Every face the move could meet, up the step and along the offset.
    Bounds reach = Bounds::Around(start);
    // The box has to hold both paths, the plain one and the one raised by the step, because both
    // movers work on this one list of faces. A face left out here would not stop the capsule.
    reach.Encapsulate(start + offset);
    reach.Encapsulate(start + level + glm::vec3(0.0f, step, 0.0f));
    reach.Encapsulate(start + glm::vec3(0.0f, step, 0.0f));
    const float margin = shape.radius + shape.skinWidth + 0.01f;
    reach.min -= glm::vec3(margin, shape.halfSegment + margin, margin);
    reach.max += glm::vec3(margin, shape.halfSegment + margin, margin);
    ColliderFilter filter;
    PhysicsScene& scene = PhysicsScene::Current();
    filter.layers = scene.CollidingLayers(layer);
    filter.triggers = false;
    std::vector<ColliderFace> faces;
    scene.GatherFaces(reach, filter, faces);

    CapsuleMover plain(shape, faces);
    glm::vec3 end = plain.Slide(start, offset);
    const CapsuleMover* chosen = &plain;

    // Blocked on the ground by something low: try again over it, up by the
    // step offset, across and down, and keep that when it got further and
    // ended standing on something no higher than a step above its feet.
    CapsuleMover stepped(shape, faces);
    const bool blockedAside = HasFlag(plain.Flags(), CollisionFlags::Sides);
    // The flags are still those of the previous move here, so this asks whether the capsule stood
    // on the ground before this one. The length check also keeps the division below away from
    // zero.
    if (step > 0.0f && levelLength > 1e-5f && isGrounded() && blockedAside) {
        const glm::vec3 heading = level / levelLength;
        // Progress counts along the wanted heading only, so sliding sideways along a wall does not
        // pass for getting further.
        const float plainProgress = glm::dot(end - start, heading);
        if (plainProgress < levelLength - 1e-4f) {
            const glm::vec3 up = stepped.Slide(start, glm::vec3(0.0f, step, 0.0f));
            const glm::vec3 across = stepped.Slide(up, level);
            // A ceiling may cut the rise short, so the way down undoes the height really gained.
            // Raised by 0.3 with an offset of -0.1 downwards, it goes down 0.4; an upward offset
            // adds nothing.
            const float raised = up.y - start.y;
            const glm::vec3 down =
                stepped.Slide(across, glm::vec3(0.0f, -raised + std::min(offset.y, 0.0f), 0.0f));
            const float steppedProgress = glm::dot(down - start, heading);
            // The lowest point of the capsule before the move. Measuring support from here keeps
            // the raised path from climbing onto something higher than one step.
            const float feet = start.y - shape.halfSegment - shape.radius;
            if (steppedProgress > plainProgress + 1e-3f && stepped.TouchedWalkableGround() &&
                stepped.HighestSupport() - feet <= step + 1e-3f) {
                end = down;
                chosen = &stepped;
            }
        }
    }

    Transform& own = transform();
    // The capsule's displacement is added to the object's own position, since the capsule's centre
    // may be offset from it.
    own.SetPosition(own.position() + (end - start));
    // Stored before the hits are reported, so receivers that ask isGrounded or velocity get this
    // move's answer.
    flags = chosen->Flags();
    const float deltaTime = Time::deltaTime();
    lastVelocity = deltaTime > 0.0f ? (end - start) / deltaTime : glm::vec3(0.0f);
    ReportHits(chosen->Contacts());
    return flags;
}

bool CharacterController::SimpleMove(const glm::vec3& speed) {
    const float deltaTime = Time::deltaTime();
    // With no time passed, fallSpeed and flags stay as they are.
    if (!(deltaTime > 0.0f) || !MathHelpers::IsFinite(speed)) {
        return isGrounded();
    }
    // On the ground a small push keeps it there; in the air it falls faster
    // each frame.
    fallSpeed =
        isGrounded() ? -simpleMoveGravity * deltaTime : fallSpeed - simpleMoveGravity * deltaTime;
    // fallSpeed is a speed, so gravity is multiplied by time twice. On the ground with gravity
    // 9.81 and a 0.02 second frame it is about -0.196, a push down of about 0.004 units.
    Move(glm::vec3(speed.x, fallSpeed, speed.z) * deltaTime);
    if (isGrounded()) {
        // A fall that begins later, for example after a separate Move off a ledge, then starts
        // from rest and not from the landing speed.
        fallSpeed = 0.0f;
    }
    return isGrounded();
}

void CharacterController::ReportHits(const std::vector<CapsuleContact>& contacts) {
    if (contacts.empty()) {
        return;
    }
    // Gathered before the first call, so the object's component list is not being walked while
    // receivers run.
    std::vector<ControllerHitReceiver*> receivers;
    for (const auto& component : gameObject().GetAllComponents()) {
        if (auto* receiver = dynamic_cast<ControllerHitReceiver*>(component.get());
            receiver != nullptr && !component->IsDestroyed()) {
            receivers.push_back(receiver);
        }
    }
    for (const CapsuleContact& contact : contacts) {
        ControllerColliderHit hit;
        hit.controller = this;
        hit.collider = contact.collider;
        hit.point = contact.point;
        hit.normal = contact.normal;
        hit.moveDirection = contact.moveDirection;
        hit.moveLength = contact.moveLength;
        for (ControllerHitReceiver* receiver : receivers) {
            receiver->OnControllerColliderHit(hit);
        }
    }
}

void CharacterController::FixedUpdate() {
    RefreshTriggers();
}

void CharacterController::RefreshTriggers() {
    glm::vec3 bottom;
    glm::vec3 top;
    CapsuleEnds(bottom, top);
    PhysicsScene& scene = PhysicsScene::Current();
    ColliderFilter filter;
    filter.layers = scene.CollidingLayers(layer);
    filter.solids = false;
    std::vector<const Collider*> overlapping;
    scene.OverlapCapsule(bottom, top, SafeRadius(), filter, overlapping);

    std::vector<TriggerContact> now;
    now.reserve(overlapping.size());
    for (const Collider* collider : overlapping) {
        now.push_back({collider, collider->layer});
    }
    std::vector<TriggerContact> exits;
    std::vector<TriggerContact> enters;
    std::vector<TriggerContact> stays;
    // Sorts the previous step's entries into stays and exits. Both carry the layer noted back
    // then, which is how an exit still has a layer once its collider is gone.
    for (const TriggerContact& before : triggers) {
        const bool still = std::any_of(now.begin(), now.end(), [&](const TriggerContact& c) {
            return SameTrigger(before, c);
        });
        (still ? stays : exits).push_back(before);
    }
    for (const TriggerContact& contact : now) {
        if (std::none_of(triggers.begin(), triggers.end(),
                         [&](const TriggerContact& c) { return SameTrigger(c, contact); })) {
            enters.push_back(contact);
        }
    }
    // Replaced after the comparison but before the calls, so a receiver asking for
    // OverlappingTriggers sees the new set.
    triggers = std::move(now);
    if (exits.empty() && enters.empty() && stays.empty()) {
        return;
    }
    std::vector<TriggerReceiver*> receivers;
    for (const auto& component : gameObject().GetAllComponents()) {
        if (auto* receiver = dynamic_cast<TriggerReceiver*>(component.get());
            receiver != nullptr && !component->IsDestroyed()) {
            receivers.push_back(receiver);
        }
    }
    for (TriggerReceiver* receiver : receivers) {
        for (const TriggerContact& contact : exits) {
            receiver->OnTriggerExit(contact);
        }
        for (const TriggerContact& contact : enters) {
            receiver->OnTriggerEnter(contact);
        }
        for (const TriggerContact& contact : stays) {
            receiver->OnTriggerStay(contact);
        }
    }
}

// The entry is kept with a null collider instead of being erased; the next RefreshTriggers then
// still reports the exit.
void CharacterController::ForgetCollider(const Collider& collider) {
    for (TriggerContact& contact : triggers) {
        if (contact.collider == &collider) {
            contact.collider = nullptr;
        }
    }
}

}  // namespace Engine
