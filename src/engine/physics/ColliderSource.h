#pragma once

#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/ColliderFace.h"
#include "engine/physics/PhysicsGeometry.h"

namespace Engine {

// Colliders that live somewhere else (the chunk sections of a world) and are
// queried where they are: a physics scene asks its sources for the faces in a
// box or for the first face along a ray, and nothing is copied into the scene.
// Main thread only.
class ColliderSource {
public:
    virtual ~ColliderSource() = default;

    // Appends the faces of accepted colliders whose bounds meet `bounds`. A
    // face is handed out at most once per stamp.
    virtual void GatherFaces(const Bounds& bounds, const ColliderFilter& filter, QueryStamp stamp,
                             std::vector<ColliderFace>& faces) = 0;
    // Replaces `hit` with the nearest front-face hit of an accepted collider
    // that lies nearer than hit.distance and maxDistance; true when it did.
    virtual bool Raycast(const Ray& ray, float maxDistance, const ColliderFilter& filter,
                         QueryStamp stamp, RaycastHit& hit) = 0;
};

}  // namespace Engine
