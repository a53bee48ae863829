#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/physics/PhysicsGeometry.h"

namespace Engine {

class Collider;

// One face of a collider, in world space, as the narrow phase sees it. Block
// worlds are mostly axis-aligned rectangles (a cube face is two triangles that
// together make one), so those get their own cheap shape; everything else is
// a triangle. Faces are one-sided: they push and are hit from their front.
struct ColliderFace {
    enum class Shape : uint8_t { Rectangle, Triangle };

    // Seams between neighbouring faces must not let a ray or a capsule slip
    // through, so faces reach this far past their edges.
    static constexpr float EdgeTolerance = 1e-5f;

    Shape shape = Shape::Triangle;
    // Rectangles: the axis the normal lies along (x 0, y 1, z 2).
    uint8_t axis = 1;
    // Unit normal on the front side.
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    // Triangles: the corners. Rectangles: a is the lowest corner, b the
    // highest; a[axis] == b[axis].
    glm::vec3 a{0.0f};
    glm::vec3 b{0.0f};
    glm::vec3 c{0.0f};
    const Collider* collider = nullptr;

    static ColliderFace Rectangle(int axis, bool facesPositive, const glm::vec3& low,
                                  const glm::vec3& high, const Collider* collider);
    // None when the corners make no triangle (zero area, or not finite).
    static bool MakeTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                             const Collider* collider, ColliderFace& face);

    Bounds GetBounds() const;
};

// The nearest points of a segment and a face.
struct FaceProximity {
    glm::vec3 segmentPoint{0.0f};
    glm::vec3 facePoint{0.0f};
    // The segment point lies straight in front of (or behind) the face, so the
    // two are apart along the normal only.
    bool facing = false;
};

namespace FaceQueries {

// The distance along the ray to the front of the face, when the ray meets it
// within maxDistance.
bool Raycast(const ColliderFace& face, const Ray& ray, float maxDistance, float& distance);
FaceProximity Nearest(const ColliderFace& face, const glm::vec3& segmentStart,
                      const glm::vec3& segmentEnd);
// The point lies straight in front of or behind the face.
bool ProjectsInside(const ColliderFace& face, const glm::vec3& point);
// The squared distance between a point and the face.
float SquaredDistance(const ColliderFace& face, const glm::vec3& point);

}  // namespace FaceQueries
}  // namespace Engine
