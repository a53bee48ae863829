#pragma once

#include <cmath>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/physics/ColliderFace.h"
#include "engine/physics/CollisionFlags.h"

namespace Engine {

class Collider;

// An upright capsule: two sphere centres half a segment above and below its
// centre, and a radius.
struct CapsuleShape {
    float radius = 0.5f;
    float halfSegment = 0.5f;
    // Surfaces this much beyond the radius still count as touching.
    float skinWidth = 0.08f;
    // Surfaces whose normal leans further than the slope limit (their normal's
    // y is below this) hold the capsule off sideways instead of letting it
    // ride up them.
    float slopeLimitCos = 0.70710678f;
    // Edges at most this far above the capsule's lowest point carry it (it
    // rides up onto them); higher ones stop it.
    float stepOffset = 0.3f;
};

// One thing the capsule touched during a move.
struct CapsuleContact {
    glm::vec3 point{0.0f};   // on the collider's surface
    glm::vec3 normal{0.0f};  // from the surface towards the capsule
    glm::vec3 moveDirection{0.0f};
    float moveLength = 0.0f;
    const Collider* collider = nullptr;
    CollisionFlags flag = CollisionFlags::None;
};

// Collide and slide for an upright capsule among a fixed set of faces: the
// displacement is split into steps no longer than half the radius, and after
// each step the capsule is pushed out of what it overlaps, which leaves it
// sliding along walls. Faces met straight on are resolved before edges and
// corners, and the edges of a face that lies in the plane of one met
// straight on are left out: the seams between the faces of a flat wall or
// floor never catch the capsule or tilt its contact normals.
//
// What the capsule stands on (a walkable face under it, or an edge no higher
// than the step offset above its lowest point) pushes it straight up, so it
// never slides down a slope it can stand on and walks up such slopes at full
// speed. Steeper faces, and higher edges, push it straight sideways: it can
// neither climb them nor stand on them.
class CapsuleMover {
public:
    static constexpr int MaxContacts = 16;

    CapsuleMover(const CapsuleShape& shape, const std::vector<ColliderFace>& faces);

    // Moves the capsule's centre by the displacement and returns where it ends.
    glm::vec3 Slide(const glm::vec3& from, const glm::vec3& displacement);

    CollisionFlags Flags() const { return flags; }
    // Contacts of every slide since the last Reset, one per collider and
    // normal, in the order they were first met.
    const std::vector<CapsuleContact>& Contacts() const { return contacts; }
    // Stood on something: a face no steeper than the slope limit, or an
    // edge low enough to step onto.
    bool TouchedWalkableGround() const { return walkableGround; }
    // The highest point it stood on, since the last Reset.
    float HighestSupport() const { return highestSupport; }
    void Reset();

private:
    void Settle(glm::vec3& centre, const glm::vec3& moveDirection, float moveLength);
    bool PushOut(const ColliderFace& face, glm::vec3& centre, bool facingPass,
                 const glm::vec3& moveDirection, float moveLength);
    void Note(const CapsuleContact& contact, bool support);
    void NoteFacingPlane(const ColliderFace& face);
    bool InFacingPlane(const ColliderFace& face) const;

    CapsuleShape shape;
    const std::vector<ColliderFace>& faces;
    std::vector<Bounds> faceBounds;
    std::vector<CapsuleContact> contacts;
    // Planes (normal, offset) of the faces met straight on this round.
    static constexpr int MaxFacingPlanes = 16;
    glm::vec4 facingPlanes[MaxFacingPlanes];
    int facingPlaneCount = 0;
    CollisionFlags flags = CollisionFlags::None;
    bool walkableGround = false;
    float highestSupport = -INFINITY;
};

}  // namespace Engine
