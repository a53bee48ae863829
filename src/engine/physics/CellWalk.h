#pragma once

#include <glm/vec3.hpp>

#include "engine/physics/PhysicsGeometry.h"

namespace Engine {

// The unit cells a ray passes through, nearest first, up to maxDistance. Cell
// i spans i - 0.5 ... i + 0.5 on each axis, as block cells are centred on
// whole numbers. A ray that starts out of range (not finite, or beyond a
// billion) passes no cell.
class CellWalk {
public:
    CellWalk(const Ray& ray, float maxDistance);

    bool Done() const { return done; }
    const glm::ivec3& Cell() const { return cell; }
    // Distances along the ray where it enters and leaves the current cell.
    float Enter() const { return enter; }
    float Exit() const { return exit; }
    void Next();

private:
    glm::ivec3 cell{0};
    glm::ivec3 step{0};
    glm::vec3 nextBoundary{0.0f};
    glm::vec3 boundaryStep{0.0f};
    float maxDistance = 0.0f;
    float enter = 0.0f;
    float exit = 0.0f;
    bool done = false;
};

}  // namespace Engine
