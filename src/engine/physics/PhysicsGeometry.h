#pragma once

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace Engine {

// An axis-aligned box in world space. An empty box has min above max.
struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    static Bounds Around(const glm::vec3& point) { return {point, point}; }
    void Encapsulate(const glm::vec3& point) {
        min = glm::min(min, point);
        max = glm::max(max, point);
    }
    void Encapsulate(const Bounds& other) {
        min = glm::min(min, other.min);
        max = glm::max(max, other.max);
    }
    Bounds Expanded(float amount) const {
        return {min - glm::vec3(amount), max + glm::vec3(amount)};
    }
    bool Intersects(const Bounds& other) const {
        return min.x <= other.max.x && max.x >= other.min.x && min.y <= other.max.y &&
               max.y >= other.min.y && min.z <= other.max.z && max.z >= other.min.z;
    }
};

// A ray with a unit direction.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};

    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace Engine
