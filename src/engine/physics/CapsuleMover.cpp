#include "engine/physics/CapsuleMover.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace Engine {
namespace {

constexpr int MaxSteps = 256;
constexpr int MaxSettleRounds = 4;
constexpr float Negligible = 1e-6f;

}  // namespace

CapsuleMover::CapsuleMover(const CapsuleShape& shape, const std::vector<ColliderFace>& faces)
    : shape(shape), faces(faces) {
    faceBounds.reserve(faces.size());
    for (const ColliderFace& face : faces) {
        faceBounds.push_back(face.GetBounds());
    }
}

void CapsuleMover::Reset() {
    contacts.clear();
    flags = CollisionFlags::None;
    walkableGround = false;
}

glm::vec3 CapsuleMover::Slide(const glm::vec3& from, const glm::vec3& displacement) {
    glm::vec3 centre = from;
    const float length = glm::length(displacement);
    if (!(length > Negligible)) {
        Settle(centre, glm::vec3(0.0f), 0.0f);
        return centre;
    }
    const glm::vec3 direction = displacement / length;
    // Short steps, so that a step never carries the core of the capsule
    // through a face.
    const float longestStep = std::max(shape.radius * 0.5f, 0.01f);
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
        for (bool facingPass : {true, false}) {
            for (size_t i = 0; i < faces.size(); ++i) {
                const Bounds& bounds = faceBounds[i];
                const float reach = shape.radius + shape.skinWidth;
                const float tall = shape.halfSegment + reach;
                if (bounds.max.x < centre.x - reach || bounds.min.x > centre.x + reach ||
                    bounds.max.z < centre.z - reach || bounds.min.z > centre.z + reach ||
                    bounds.max.y < centre.y - tall || bounds.min.y > centre.y + tall) {
                    continue;
                }
                moved |= PushOut(faces[i], centre, facingPass, moveDirection, moveLength);
            }
        }
        if (!moved) {
            return;
        }
    }
}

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
        distance = glm::length(gap);
        if (distance > Negligible) {
            direction = gap / distance;
        }
    }
    const float penetration = shape.radius - distance;
    if (penetration <= -shape.skinWidth) {
        return false;
    }
    CapsuleContact contact;
    contact.point = near.facePoint;
    contact.normal = direction;
    contact.moveDirection = moveDirection;
    contact.moveLength = moveLength;
    contact.collider = face.collider;
    if (direction.y > Negligible && near.facePoint.y <= bottom.y + Negligible) {
        contact.flag = CollisionFlags::Below;
    } else if (direction.y < -Negligible && near.facePoint.y >= top.y - Negligible) {
        contact.flag = CollisionFlags::Above;
    } else {
        contact.flag = CollisionFlags::Sides;
    }
    Note(contact);
    if (penetration <= Negligible) {
        return false;
    }
    glm::vec3 push = direction * penetration;
    if (direction.y > Negligible && direction.y < shape.slopeLimitCos - Negligible) {
        // Too steep to stand on: held off sideways, so the capsule cannot
        // climb it, and slides down it when pressed onto it.
        const glm::vec3 level(direction.x, 0.0f, direction.z);
        const float levelLength = glm::length(level);
        if (levelLength > 1e-3f) {
            push = level / levelLength * (penetration / levelLength);
        }
    }
    centre += push;
    return true;
}

void CapsuleMover::Note(const CapsuleContact& contact) {
    flags |= contact.flag;
    if (contact.flag == CollisionFlags::Below && contact.normal.y >= shape.slopeLimitCos - 1e-4f) {
        walkableGround = true;
    }
    for (CapsuleContact& known : contacts) {
        if (known.collider == contact.collider &&
            glm::dot(known.normal, contact.normal) > 0.9999f) {
            known = contact;
            return;
        }
    }
    if (contacts.size() < static_cast<size_t>(MaxContacts)) {
        contacts.push_back(contact);
    }
}

}  // namespace Engine
