/*
 * Moves an upright capsule through a set of collider faces, pushing it out of whatever it meets.
 * Slide cuts the displacement into short steps and calls Settle after each one; Settle runs
 * PushOut over the nearby faces until nothing moves or its rounds run out. PushOut also records
 * contacts, flags and ground support through Note. These add up over successive slides until Reset
 * clears them, so Reset belongs before a new set of moves.
 */
#include "engine/physics/CapsuleMover.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

namespace Engine {
namespace {

constexpr int MaxSteps = 256;
constexpr int MaxSettleRounds = 4;
constexpr float Negligible = 1e-6f;

}  // namespace

CapsuleMover::CapsuleMover(const CapsuleShape& shape, const std::vector<ColliderFace>& faces)
    : shape(shape), faces(faces) {
    faceBounds.reserve(faces.size());
    // Kept in the same order as the faces, since Settle looks both up with one index.
    for (const ColliderFace& face : faces) {
        faceBounds.push_back(face.GetBounds());
    }
}

void CapsuleMover::Reset() {
    contacts.clear();
    flags = CollisionFlags::None;
    walkableGround = false;
    // Lower than any real height, so the first support found always replaces it. It means nothing
    // while walkableGround is false.
    highestSupport = -INFINITY;
}

glm::vec3 CapsuleMover::Slide(const glm::vec3& from, const glm::vec3& displacement) {
    glm::vec3 centre = from;
    const float length = glm::length(displacement);
    // Written as a negation so that a NaN length also lands here. A capsule that does not move is
    // still pushed out of faces and still finds its ground.
    if (!(length > Negligible)) {
        Settle(centre, glm::vec3(0.0f), 0.0f);
        return centre;
    }
    const glm::vec3 direction = displacement / length;
    // Short steps, so that a step never carries the core of the capsule
    // through a face.
    const float longestStep = std::max(shape.radius * 0.5f, 0.01f);
    // With radius 0.4 the longest step is 0.2, so a move of 0.5 takes three steps of about 0.167.
    // Past MaxSteps the steps grow longer instead of more numerous.
    const int steps = std::clamp(static_cast<int>(std::ceil(length / longestStep)), 1, MaxSteps);
    const glm::vec3 step = displacement / static_cast<float>(steps);
    for (int i = 0; i < steps; ++i) {
        centre += step;
        Settle(centre, direction, length);
    }
    return centre;
}

void CapsuleMover::Settle(glm::vec3& centre, const glm::vec3& moveDirection, float moveLength) {
    for (int round = 0; round < MaxSettleRounds; ++round) {
        bool moved = false;
        // The planes hold for one round only, because pushes may have carried the capsule off
        // them.
        facingPlaneCount = 0;
        // Facing contacts go first because they fill the plane list that the second pass checks to
        // skip seams.
        for (bool facingPass : {true, false}) {
            for (size_t i = 0; i < faces.size(); ++i) {
                const Bounds& bounds = faceBounds[i];
                // With radius 0.4, skin 0.02 and half segment 0.5, faces whose bounds are more
                // than 0.42 away sideways or 0.92 vertically are skipped.
                const float reach = shape.radius + shape.skinWidth;
                const float tall = shape.halfSegment + reach;
                if (bounds.max.x < centre.x - reach || bounds.min.x > centre.x + reach ||
                    bounds.max.z < centre.z - reach || bounds.min.z > centre.z + reach ||
                    bounds.max.y < centre.y - tall || bounds.min.y > centre.y + tall) {
                    continue;
                }
                // A push changes centre at once, so the faces that follow are tested against the
                // corrected position.
                moved |= PushOut(faces[i], centre, facingPass, moveDirection, moveLength);
            }
        }
        if (!moved) {
            return;
        }
    }
}

// Tests one face, notes any contact and moves centre out of it. Returns true only if centre moved,
// which is what makes Settle run another round.
bool CapsuleMover::PushOut(const ColliderFace& face, glm::vec3& centre, bool facingPass,
                           const glm::vec3& moveDirection, float moveLength) {
    const glm::vec3 bottom = centre - glm::vec3(0.0f, shape.halfSegment, 0.0f);
    const glm::vec3 top = centre + glm::vec3(0.0f, shape.halfSegment, 0.0f);
    const FaceProximity near = FaceQueries::Nearest(face, bottom, top);
    if (near.facing != facingPass) {
        return false;
    }
    const glm::vec3 gap = near.segmentPoint - near.facePoint;
    float ahead = glm::dot(gap, face.normal);
    float distance = 0.0f;
    glm::vec3 direction = face.normal;
    if (facingPass) {
        // Measured from whichever end of the core lies deepest behind the
        // face, so a core that crossed the face comes all the way back out.
        for (const glm::vec3& end : {bottom, top}) {
            const float endAhead = glm::dot(end - near.facePoint, face.normal);
            if (endAhead < ahead && FaceQueries::ProjectsInside(face, end)) {
                ahead = endAhead;
            }
        }
        if (ahead < -shape.radius) {
            return false;  // deep behind: it is the other side's face
        }
        distance = ahead;
    } else {
        if (ahead < 0.0f) {
            return false;  // behind the face and beside it
        }
        if (InFacingPlane(face)) {
            return false;  // a seam of a flat surface the capsule already meets
        }
        distance = glm::length(gap);
        if (distance > Negligible) {
            direction = gap / distance;
        }
    }
    // With radius 0.4, a core 0.3 ahead of the face is 0.1 deep, and one 0.1 behind it is 0.5
    // deep. A negative value down to the skin width still counts as touching.
    const float penetration = shape.radius - distance;
    if (penetration <= -shape.skinWidth) {
        return false;
    }
    if (facingPass) {
        NoteFacingPlane(face);
    }
    CapsuleContact contact;
    contact.point = near.facePoint;
    contact.normal = direction;
    contact.moveDirection = moveDirection;
    contact.moveLength = moveLength;
    contact.collider = face.collider;
    // Below needs both an upward direction and a touch no higher than the lower end of the core,
    // so touches along the straight middle count as Sides.
    if (direction.y > Negligible && near.facePoint.y <= bottom.y + Negligible) {
        contact.flag = CollisionFlags::Below;
    } else if (direction.y < -Negligible && near.facePoint.y >= top.y - Negligible) {
        contact.flag = CollisionFlags::Above;
    } else {
        contact.flag = CollisionFlags::Sides;
    }
    const float lowest = bottom.y - shape.radius;
    // A facing surface supports by its slope, an edge or corner by how far it lies above the
    // capsule's lowest point.
    const bool support = contact.flag == CollisionFlags::Below &&
                         (facingPass ? direction.y >= shape.slopeLimitCos - 1e-4f
                                     : near.facePoint.y - lowest <= shape.stepOffset + 1e-4f);
    // Noted before the depth check, so a capsule resting within the skin reports its ground
    // without being moved.
    Note(contact, support);
    if (penetration <= Negligible) {
        return false;
    }
    glm::vec3 push = direction * penetration;
    if (support) {
        // Straight up, by as much as it takes to rest on it.
        float rise = 0.0f;
        if (facingPass) {
            // Rising by r gains r * direction.y along the normal: 0.1 deep at direction.y 0.8
            // takes a rise of 0.125.
            rise = penetration / direction.y;
        } else {
            const float across =
                glm::length(glm::vec2(bottom.x - near.facePoint.x, bottom.z - near.facePoint.z));
            // Puts the lower sphere on top of the edge. With radius 0.5, across 0.3, the edge at
            // 1.0 and bottom at 1.3, the rise is 1.0 + 0.4 - 1.3 = 0.1.
            rise = near.facePoint.y +
                   std::sqrt(std::max(0.0f, shape.radius * shape.radius - across * across)) -
                   bottom.y;
        }
        if (!(rise > Negligible)) {
            return false;
        }
        push = glm::vec3(0.0f, rise, 0.0f);
    } else if (direction.y > Negligible) {
        // Too steep to stand on, or too high to step onto: held off
        // sideways, so it can neither climb it nor rest on it.
        const glm::vec3 level(direction.x, 0.0f, direction.z);
        const float levelLength = glm::length(level);
        // A nearly vertical direction has no usable sideways part and keeps the plain push.
        // Otherwise 0.12 deep with level length 0.6 moves 0.2 sideways, which clears the full
        // depth.
        if (levelLength > 1e-3f) {
            push = level / levelLength * (penetration / levelLength);
        }
    }
    centre += push;
    return true;
}

void CapsuleMover::NoteFacingPlane(const ColliderFace& face) {
    if (facingPlaneCount < MaxFacingPlanes && !InFacingPlane(face)) {
        facingPlanes[facingPlaneCount++] = glm::vec4(face.normal, glm::dot(face.normal, face.a));
    }
}

bool CapsuleMover::InFacingPlane(const ColliderFace& face) const {
    const float offset = glm::dot(face.normal, face.a);
    for (int i = 0; i < facingPlaneCount; ++i) {
        const glm::vec4& plane = facingPlanes[i];
        // Both parts must match: floors at heights 1 and 1.5 share a normal but differ in offset,
        // so the edge of one is not taken for a seam of the other.
        if (std::abs(plane.w - offset) < 1e-4f &&
            glm::dot(glm::vec3(plane), face.normal) > 0.99999f) {
            return true;
        }
    }
    return false;
}

void CapsuleMover::Note(const CapsuleContact& contact, bool support) {
    flags |= contact.flag;
    if (support) {
        walkableGround = true;
        highestSupport = std::max(highestSupport, contact.point.y);
    }
    for (CapsuleContact& known : contacts) {
        // Normals within about 0.8 degrees on the same collider count as one contact, and the
        // latest replaces the earlier one.
        if (known.collider == contact.collider &&
            glm::dot(known.normal, contact.normal) > 0.9999f) {
            known = contact;
            return;
        }
    }
    // Only the list is capped; flags and support were updated above, so ground is still found when
    // it is full.
    if (contacts.size() < static_cast<size_t>(MaxContacts)) {
        contacts.push_back(contact);
    }
}

}  // namespace Engine
