#pragma once

#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/Component.h"
#include "engine/physics/Collider.h"

namespace Engine {

class PhysicsScene;

// A box on a scene object: walls and steps in tests, moving platforms. It
// belongs to the physics scene that was current when it was enabled, and
// follows its object's position, rotation and scale.
class BoxCollider : public CloneableComponent<BoxCollider>, public ObjectCollider {
public:
    BoxCollider() = default;
    BoxCollider(const BoxCollider& other);
    ~BoxCollider() override;

    // In the object's own space.
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};

    void OnEnable() override;
    void OnDisable() override;

    Transform* AttachedTransform() const override;
    Bounds WorldBounds() const override;
    void AppendFaces(const Bounds& bounds, std::vector<ColliderFace>& faces) const override;
    // Worked out in the box's own space (a slab test), with the result its
    // faces would give: the front face the ray enters by, none from inside.
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
    bool OverlapsCapsule(const glm::vec3& start, const glm::vec3& end, float radius) const override;

private:
    // The eight corners in world space, low x first, then y, then z.
    void WorldCorners(glm::vec3 (&corners)[8]) const;
    // The object's rotation turns the box onto the world axes (whole quarter
    // turns), so it is a world-aligned box.
    bool WorldAligned() const;
    // The ray stays clear of a ball round the box within reach, so it cannot
    // meet the box.
    bool PassesWide(const glm::mat4& toWorld, const Ray& ray, float reach) const;

    PhysicsScene* scene = nullptr;
};

}  // namespace Engine
