/*
 * Stores a collider's triangles compactly and reads them back exactly. Assign picks a whole-number
 * base corner, then tries each position on the 1/256 grid through OnGrid; one that does not decode
 * to the same bits goes to a side list, and its steps say where. Each way of changing the contents
 * also moves the revision, which is how an index built from the mesh learns that it is out of
 * date.
 */
#include "engine/physics/ColliderMesh.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

namespace Engine {
namespace {

// Bases farther out than this are past any world; positions there are kept
// as they came.
constexpr float FarthestBase = 1e9f;

}  // namespace

bool ColliderMesh::OnGrid(const glm::vec3& position, int16_t (&out)[3]) const {
    for (int axis = 0; axis < 3; ++axis) {
        const float relative = position[axis] - baseCorner[axis];
        // With a base of 3, a coordinate of 3.5 gives 0.5 * 256 = step 128, and 3 + 128 / 256
        // reads back as 3.5. Steps end at 32767, just under 128 units above the base. The negated
        // test also turns away NaN.
        const float scaled = relative * static_cast<float>(StepsPerUnit);
        // The lowest step is the off-grid mark.
        if (!(scaled > static_cast<float>(INT16_MIN) && scaled <= static_cast<float>(INT16_MAX))) {
            return false;
        }
        const auto step = static_cast<int16_t>(std::lround(scaled));
        // Comparing bits instead of values sends -0 off the grid too, since it would decode as +0.
        if (std::bit_cast<uint32_t>(Decode(step, baseCorner[axis])) !=
            std::bit_cast<uint32_t>(position[axis])) {
            return false;
        }
        out[axis] = step;
    }
    return true;
}

void ColliderMesh::Assign(const std::vector<glm::vec3>& positions,
                          const std::vector<uint32_t>& indices) {
    Clear();
    vertexCount = positions.size();
    // The base is the whole-number corner below the lowest position, so a
    // section's few blocks all lie within the grid's reach.
    glm::vec3 low(FarthestBase);
    for (const glm::vec3& position : positions) {
        for (int axis = 0; axis < 3; ++axis) {
            // An infinite or NaN coordinate must not drag the base away from the finite ones; its
            // vertex ends up off the grid.
            if (std::isfinite(position[axis])) {
                low[axis] = std::min(low[axis], position[axis]);
            }
        }
    }
    for (int axis = 0; axis < 3; ++axis) {
        base[axis] =
            static_cast<int32_t>(std::floor(std::clamp(low[axis], -FarthestBase, FarthestBase)));
        baseCorner[axis] = static_cast<float>(base[axis]);
    }
    steps.resize(positions.size() * 3);
    for (size_t vertex = 0; vertex < positions.size(); ++vertex) {
        int16_t grid[3];
        const size_t at = vertex * 3;
        if (OnGrid(positions[vertex], grid)) {
            steps[at] = grid[0];
            steps[at + 1] = grid[1];
            steps[at + 2] = grid[2];
            continue;
        }
        const size_t slot = offGrid.size();
        offGrid.push_back(positions[vertex]);
        steps[at] = OffGrid;
        // The slot is split over two 16-bit steps: 70000 is stored as 4464 and 1, and OffGridSlot
        // joins them as 4464 + 1 * 65536.
        steps[at + 1] = static_cast<int16_t>(static_cast<uint16_t>(slot & 0xFFFF));
        steps[at + 2] = static_cast<int16_t>(static_cast<uint16_t>((slot >> 16) & 0xFFFF));
    }
    offGrid.shrink_to_fit();
    if (positions.size() < 65536) {
        shortIndices.resize(indices.size());
        for (size_t i = 0; i < indices.size(); ++i) {
            // An index past the vertex list stays past it (0xFFFF is no
            // vertex here), so the collider still skips its triangle.
            shortIndices[i] = static_cast<uint16_t>(std::min<uint32_t>(indices[i], 0xFFFF));
        }
    } else {
        longIndices = indices;
    }
    MarkChanged();
}

void ColliderMesh::Clear() {
    vertexCount = 0;
    base = glm::ivec3(0);
    baseCorner = glm::vec3(0.0f);
    // Swapping with a temporary gives the memory back, where clear() would keep the capacity that
    // HeldBytes counts.
    std::vector<int16_t>().swap(steps);
    std::vector<glm::vec3>().swap(offGrid);
    std::vector<uint16_t>().swap(shortIndices);
    std::vector<uint32_t>().swap(longIndices);
    MarkChanged();
}

void ColliderMesh::Replace(ColliderMesh&& other) {
    // The other mesh's revision is not taken over: it could equal the number a collider last
    // indexed here, and the old index would then pass for current.
    const uint64_t own = revision;
    vertexCount = other.vertexCount;
    base = other.base;
    baseCorner = other.baseCorner;
    steps = std::move(other.steps);
    offGrid = std::move(other.offGrid);
    shortIndices = std::move(other.shortIndices);
    longIndices = std::move(other.longIndices);
    other.Clear();
    revision = own;
    MarkChanged();
}

size_t ColliderMesh::HeldBytes() const {
    return steps.capacity() * sizeof(int16_t) + offGrid.capacity() * sizeof(glm::vec3) +
           shortIndices.capacity() * sizeof(uint16_t) + longIndices.capacity() * sizeof(uint32_t);
}

}  // namespace Engine
