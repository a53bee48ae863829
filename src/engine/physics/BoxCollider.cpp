#include "engine/physics/BoxCollider.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

#include "engine/Transform.h"
#include "engine/physics/PhysicsScene.h"

namespace Engine {

BoxCollider::BoxCollider(const BoxCollider& other)
    : CloneableComponent<BoxCollider>(other),
      ObjectCollider(other),
      center(other.center),
      size(other.size) {}

// Leaving the scene when destroyed is the collider's own business (every
// live scene forgets it).
BoxCollider::~BoxCollider() = default;

void BoxCollider::OnEnable() {
    scene = &PhysicsScene::Current();
    scene->AddObjectCollider(*this);
}

void BoxCollider::OnDisable() {
    // The scene may have gone first (a test's scene, torn down before its objects).
    if (scene != nullptr && PhysicsScene::IsLive(scene)) {
        scene->RemoveObjectCollider(*this);
        scene = nullptr;
    }
}

Transform* BoxCollider::AttachedTransform() const {
    return &transform();
}

void BoxCollider::WorldCorners(glm::vec3 (&corners)[8]) const {
    const glm::mat4 toWorld = transform().localToWorldMatrix();
    const glm::vec3 half = glm::abs(size) * 0.5f;
    for (int k = 0; k < 8; ++k) {
        const glm::vec3 local =
            center + glm::vec3((k & 1) ? half.x : -half.x, (k & 2) ? half.y : -half.y,
                               (k & 4) ? half.z : -half.z);
        corners[k] = glm::vec3(toWorld * glm::vec4(local, 1.0f));
    }
}

bool BoxCollider::WorldAligned() const {
    const glm::mat4 toWorld = transform().localToWorldMatrix();
    for (int column = 0; column < 3; ++column) {
        int nonZero = 0;
        for (int row = 0; row < 3; ++row) {
            nonZero += std::abs(toWorld[column][row]) > 1e-6f ? 1 : 0;
        }
        if (nonZero > 1) {
            return false;
        }
    }
    return true;
}

Bounds BoxCollider::WorldBounds() const {
    glm::vec3 corners[8];
    WorldCorners(corners);
    Bounds bounds = Bounds::Around(corners[0]);
    for (const glm::vec3& corner : corners) {
        bounds.Encapsulate(corner);
    }
    return bounds;
}

void BoxCollider::AppendFaces(const Bounds& bounds, std::vector<ColliderFace>& faces) const {
    if (WorldAligned()) {
        const Bounds box = WorldBounds();
        for (int axis = 0; axis < 3; ++axis) {
            for (bool positive : {false, true}) {
                glm::vec3 low = box.min;
                glm::vec3 high = box.max;
                const float level = positive ? box.max[axis] : box.min[axis];
                low[axis] = level;
                high[axis] = level;
                const ColliderFace face = ColliderFace::Rectangle(axis, positive, low, high, this);
                if (face.GetBounds().Intersects(bounds)) {
                    faces.push_back(face);
                }
            }
        }
        return;
    }
    // Turned by other angles: twelve triangles, wound to face outwards.
    glm::vec3 p[8];
    WorldCorners(p);
    static constexpr int Quads[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                        {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    const glm::vec3 middle = (p[0] + p[7]) * 0.5f;
    for (const auto& quad : Quads) {
        for (const auto& triangle : {std::array<int, 3>{quad[0], quad[1], quad[2]},
                                     std::array<int, 3>{quad[0], quad[2], quad[3]}}) {
            ColliderFace face;
            glm::vec3 a = p[triangle[0]];
            glm::vec3 b = p[triangle[1]];
            glm::vec3 c = p[triangle[2]];
            if (!ColliderFace::MakeTriangle(a, b, c, this, face)) {
                continue;
            }
            if (glm::dot(face.normal, a - middle) < 0.0f) {
                ColliderFace::MakeTriangle(a, c, b, this, face);
            }
            if (face.GetBounds().Intersects(bounds)) {
                faces.push_back(face);
            }
        }
    }
}

bool BoxCollider::PassesWide(const glm::mat4& toWorld, const Ray& ray, float reach) const {
    // Every point of the box lies within |half| times the matrix's size (its
    // Frobenius norm) of the centre; a little more covers the faces' seams.
    constexpr float Margin = 1e-3f;
    const glm::vec3 half = glm::abs(size) * 0.5f;
    const float spread = glm::dot(toWorld[0], toWorld[0]) - toWorld[0][3] * toWorld[0][3] +
                         glm::dot(toWorld[1], toWorld[1]) - toWorld[1][3] * toWorld[1][3] +
                         glm::dot(toWorld[2], toWorld[2]) - toWorld[2][3] * toWorld[2][3];
    const float radius = std::sqrt(glm::dot(half, half) * spread) + Margin;
    const glm::vec3 middle = glm::vec3(toWorld * glm::vec4(center, 1.0f));
    const glm::vec3 toMiddle = middle - ray.origin;
    const float along = std::clamp(glm::dot(toMiddle, ray.direction), 0.0f, reach);
    const glm::vec3 miss = toMiddle - ray.direction * along;
    // Not finite (a box scaled past floats): no answer here, the full test decides.
    return glm::dot(miss, miss) > radius * radius && std::isfinite(radius);
}

bool BoxCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    const glm::mat4 toWorld = transform().localToWorldMatrix();
    const glm::mat3 linear(toWorld);
    const float reach = std::min(maxDistance, hit.distance);
    if (PassesWide(toWorld, ray, reach)) {
        return false;
    }
    const float determinant = glm::determinant(linear);
    if (!(std::abs(determinant) > 1e-12f) || !std::isfinite(determinant)) {
        // Flattened to a plane or a line: only its faces say what is hit.
        return ObjectCollider::Raycast(ray, maxDistance, hit);
    }
    const glm::mat3 toLocal = glm::inverse(linear);
    // An affine map keeps the ray's parameter, so distances along the local
    // ray are world distances.
    const glm::vec3 origin = toLocal * (ray.origin - glm::vec3(toWorld[3])) - center;
    const glm::vec3 direction = toLocal * ray.direction;
    const glm::vec3 half = glm::abs(size) * 0.5f;
    float nearest = INFINITY;
    int enteredAxis = -1;
    float enteredSide = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const float along = direction[axis];
        if (along == 0.0f) {
            continue;
        }
        // The face that looks against the ray is the one it can enter by.
        const float side = along > 0.0f ? -1.0f : 1.0f;
        const float distance = (side * half[axis] - origin[axis]) / along;
        if (!(distance >= 0.0f && distance <= reach) || !(distance < nearest)) {
            continue;
        }
        bool within = true;
        for (int other = 0; other < 3 && within; ++other) {
            if (other == axis) {
                continue;
            }
            // The faces' seam allowance is a world length.
            const float slack = ColliderFace::EdgeTolerance / glm::length(linear[other]);
            within = std::abs(origin[other] + direction[other] * distance) <= half[other] + slack;
        }
        if (within) {
            nearest = distance;
            enteredAxis = axis;
            enteredSide = side;
        }
    }
    if (enteredAxis < 0 || !(nearest < hit.distance)) {
        return false;
    }
    glm::vec3 localNormal(0.0f);
    localNormal[enteredAxis] = enteredSide;
    hit.distance = nearest;
    hit.point = ray.GetPoint(nearest);
    hit.normal = glm::normalize(glm::transpose(toLocal) * localNormal);
    hit.collider = this;
    return true;
}

bool BoxCollider::OverlapsCapsule(const glm::vec3& start, const glm::vec3& end,
                                  float radius) const {
    // Distance from a point of the segment to the solid box, measured by
    // clamping into the box's own space; the distance along the segment is
    // convex, so a narrowing search finds its least value.
    const Transform& own = transform();
    const glm::vec3 half = glm::abs(size) * 0.5f;
    const auto distanceAt = [&](float t) {
        const glm::vec3 point = start + (end - start) * t;
        const glm::vec3 local = own.InverseTransformPoint(point) - center;
        const glm::vec3 inside = glm::clamp(local, -half, half);
        return glm::length(own.TransformPoint(inside + center) - point);
    };
    float low = 0.0f;
    float high = 1.0f;
    for (int round = 0; round < 40; ++round) {
        const float one = low + (high - low) / 3.0f;
        const float two = high - (high - low) / 3.0f;
        if (distanceAt(one) <= distanceAt(two)) {
            high = two;
        } else {
            low = one;
        }
    }
    return std::min({distanceAt(0.0f), distanceAt(1.0f), distanceAt(0.5f * (low + high))}) < radius;
}

}  // namespace Engine
