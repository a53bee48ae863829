/*
 * Steps a ray from cell to cell by keeping, for each axis, the distance along the ray to its next
 * cell boundary. The constructor finds the start cell and those distances, and Next crosses
 * whichever boundary comes first until the stretch reaches maxDistance.
 */
#include "engine/physics/CellWalk.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {
namespace {

constexpr float Unreached = std::numeric_limits<float>::infinity();
// Keeps the cast to int in range, as an int ends near 2.1 billion.
constexpr float FarthestStart = 1e9f;

float Smallest(const glm::vec3& v) {
    return std::min(v.x, std::min(v.y, v.z));
}

}  // namespace

CellWalk::CellWalk(const Ray& ray, float maxDistance) : maxDistance(maxDistance) {
    for (int axis = 0; axis < 3; ++axis) {
        const float origin = ray.origin[axis];
        const float direction = ray.direction[axis];
        if (!std::isfinite(origin) || std::abs(origin) > FarthestStart ||
            !std::isfinite(direction)) {
            done = true;
            return;
        }
        cell[axis] = static_cast<int>(std::floor(origin + 0.5f));
        if (direction > 0.0f) {
            step[axis] = 1;
            // From origin 0.2 with direction 0.5 the cell is 0, its boundary at 0.5 lies 0.6 along
            // the ray, and later ones follow every 2.
            nextBoundary[axis] = (static_cast<float>(cell[axis]) + 0.5f - origin) / direction;
            boundaryStep[axis] = 1.0f / direction;
        } else if (direction < 0.0f) {
            step[axis] = -1;
            nextBoundary[axis] = (static_cast<float>(cell[axis]) - 0.5f - origin) / direction;
            boundaryStep[axis] = -1.0f / direction;
        } else {
            nextBoundary[axis] = Unreached;
            boundaryStep[axis] = Unreached;
        }
    }
    if (!(maxDistance >= 0.0f)) {
        done = true;
        return;
    }
    enter = 0.0f;
    exit = std::min(Smallest(nextBoundary), maxDistance);
}

void CellWalk::Next() {
    if (done || exit >= maxDistance) {
        done = true;
        return;
    }
    int axis = 0;
    // On a tie the lower axis goes first; the following call crosses the other boundary, after a
    // cell of zero length.
    if (nextBoundary.y < nextBoundary[axis]) {
        axis = 1;
    }
    if (nextBoundary.z < nextBoundary[axis]) {
        axis = 2;
    }
    cell[axis] += step[axis];
    enter = nextBoundary[axis];
    nextBoundary[axis] += boundaryStep[axis];
    exit = std::min(Smallest(nextBoundary), maxDistance);
}

}  // namespace Engine
