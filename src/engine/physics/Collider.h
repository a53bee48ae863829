#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/ColliderFace.h"
#include "engine/physics/PhysicsGeometry.h"
#include "engine/physics/PhysicsLayers.h"

namespace Engine {

class Transform;

// Something characters bump into, ray casts hit, or (as a trigger) something
// they pass through and are told about. Colliders are created, changed and
// destroyed on the main thread; a destroyed one is forgotten by every physics
// scene and every character at once, so nothing keeps a dangling pointer.
class Collider {
public:
    Collider() = default;
    // A copy has the same settings and an identity of its own.
    Collider(const Collider& other) : layer(other.layer), isTrigger(other.isTrigger) {}
    Collider& operator=(const Collider&) = delete;
    virtual ~Collider();

    int layer = PhysicsLayers::Default;
    // Triggers never push; characters hear when they start, keep and stop
    // overlapping them.
    bool isTrigger = false;

    // The scene object the collider moves with (a moving platform); none for
    // world geometry.
    virtual Transform* AttachedTransform() const { return nullptr; }
};

// What a query takes: colliders on these layers, solid ones, triggers or both.
struct ColliderFilter {
    LayerMask layers = LayerMask::Everything();
    bool solids = true;
    bool triggers = true;

    bool Accepts(const Collider& collider) const {
        return layers.Contains(collider.layer) && (collider.isTrigger ? triggers : solids);
    }
};

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = std::numeric_limits<float>::infinity();
    const Collider* collider = nullptr;

    Transform* transform() const { return collider ? collider->AttachedTransform() : nullptr; }
};

// Makes `hit` the ray's meeting with `face` of `collider` when that lies
// within maxDistance and nearer than what `hit` holds; true when it did.
inline bool TakeNearerHit(const ColliderFace& face, const Ray& ray, float maxDistance,
                          const Collider* collider, RaycastHit& hit) {
    float distance = 0.0f;
    if (!FaceQueries::Raycast(face, ray, std::min(maxDistance, hit.distance), distance) ||
        !(distance < hit.distance)) {
        return false;
    }
    hit.distance = distance;
    hit.point = ray.GetPoint(distance);
    hit.normal = face.normal;
    hit.collider = collider;
    return true;
}

// Each query has a number of its own, so that a face a collider indexes in
// several cells is handed out once per query.
using QueryStamp = uint32_t;

// A collider on a scene object, which a physics scene checks one by one
// (boxes, platforms). World geometry comes through a ColliderSource instead.
class ObjectCollider : public Collider {
public:
    using Collider::Collider;

    virtual Bounds WorldBounds() const = 0;
    // The faces whose bounds meet `bounds`, in world space.
    virtual void AppendFaces(const Bounds& bounds, std::vector<ColliderFace>& faces) const = 0;
    // The nearest front face hit nearer than hit.distance and maxDistance.
    virtual bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const;
    // The capsule (a segment swept by a radius) touches the collider; solid
    // shapes count their inside.
    virtual bool OverlapsCapsule(const glm::vec3& start, const glm::vec3& end, float radius) const;
};

// Told when a collider goes away, so it can drop its references.
class ColliderWatcher {
public:
    virtual ~ColliderWatcher() = default;
    virtual void ForgetCollider(const Collider& collider) = 0;
};

}  // namespace Engine
