#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"
#include "engine/physics/ColliderFace.h"
#include "engine/physics/ColliderSource.h"
#include "engine/physics/PhysicsGeometry.h"
#include "engine/physics/PhysicsLayers.h"

namespace Engine {

// The physics of one running game: the sources of world geometry (queried
// where their colliders live), the colliders on scene objects, and which
// layers collide with which. Headless and deterministic: every query is plain
// arithmetic over the faces it finds, in a fixed order.
//
// Creating a scene makes it current (characters, boxes and the Physics facade
// use the current one); destroying it makes the previous one current again,
// so destroy scenes in the reverse order of their creation. Main thread only.
class PhysicsScene {
public:
    // Rays asked to go on for ever stop here.
    static constexpr float MaxRayDistance = 10000.0f;

    PhysicsScene();
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;
    ~PhysicsScene();

    // The current scene; a process-wide empty one when none was created.
    static PhysicsScene& Current();
    static bool IsLive(const PhysicsScene* scene);

    void AddSource(ColliderSource& source);
    void RemoveSource(ColliderSource& source);
    void AddObjectCollider(ObjectCollider& collider);
    void RemoveObjectCollider(ObjectCollider& collider);
    size_t ObjectColliderCount() const { return objectColliders.size(); }

    // The first front face along the ray within maxDistance on the layers;
    // triggers count unless hitTriggers is false. A zero or non-finite
    // direction hits nothing.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity(),
                 LayerMask layers = LayerMask::DefaultRaycastLayers(), bool hitTriggers = true);
    // Faces of accepted colliders whose bounds meet `bounds`, each once.
    void GatherFaces(const Bounds& bounds, const ColliderFilter& filter,
                     std::vector<ColliderFace>& faces);
    // Accepted colliders the capsule touches, each once, in the order found.
    void OverlapCapsule(const glm::vec3& start, const glm::vec3& end, float radius,
                        const ColliderFilter& filter, std::vector<const Collider*>& colliders);

    // Every pair of layers collides until told otherwise.
    void IgnoreLayerCollision(int first, int second, bool ignore = true);
    bool GetIgnoreLayerCollision(int first, int second) const;
    // The layers that collide with this one.
    LayerMask CollidingLayers(int layer) const;

    // A collider is going away: every scene and watcher drops it.
    static void ForgetEverywhere(const Collider& collider);
    static void AddWatcher(ColliderWatcher& watcher);
    static void RemoveWatcher(ColliderWatcher& watcher);
    // A number no other query has used (lately).
    static QueryStamp NextQueryStamp();

private:
    void ForgetCollider(const Collider& collider);

    std::vector<ColliderSource*> sources;
    std::vector<ObjectCollider*> objectColliders;
    std::array<uint32_t, PhysicsLayers::Count> collisionMasks;
    PhysicsScene* previous = nullptr;
};

// Game code's view of the current physics scene.
class Physics {
public:
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        LayerMask layers = LayerMask::DefaultRaycastLayers(),
                        bool hitTriggers = true) {
        return PhysicsScene::Current().Raycast(origin, direction, hit, maxDistance, layers,
                                               hitTriggers);
    }
    static void IgnoreLayerCollision(int first, int second, bool ignore = true) {
        PhysicsScene::Current().IgnoreLayerCollision(first, second, ignore);
    }
};

}  // namespace Engine
