#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace Engine {

// The triangles a mesh collider is made of, stored compactly: a block world's
// corners lie on a fine grid, so each position is kept as three 16-bit steps
// of 1/256 from a whole-number base, and the indices take 16 bits while the
// mesh has fewer than 65,536 vertices. A position the grid cannot hold
// exactly (a model turned by a rotation matrix leaves tiny rounding in its
// corners) is kept as it came, so every position reads back bit for bit and
// queries answer exactly as they would on the float mesh.
//
// Main thread only, like the meshes physics reads; `revision` moves with
// every change so that colliders index it afresh.
class ColliderMesh {
public:
    // Positions are 1/StepsPerUnit apart on the grid.
    static constexpr int32_t StepsPerUnit = 256;

    // Replaces the contents. Indices are stored as given (a collider skips
    // the triangles whose indices leave the vertex list).
    void Assign(const std::vector<glm::vec3>& positions, const std::vector<uint32_t>& indices);
    void Clear();
    // Takes the contents of `other` (left empty); the revision moves on from
    // this mesh's own, so colliders of this mesh see the change.
    void Replace(ColliderMesh&& other);

    size_t VertexCount() const { return vertexCount; }
    size_t IndexCount() const { return shortIndices.size() + longIndices.size(); }
    bool Empty() const { return vertexCount == 0; }
    glm::vec3 Position(size_t vertex) const {
        const size_t at = vertex * 3;
        if (steps[at] == OffGrid) {
            return offGrid[OffGridSlot(at)];
        }
        return {Decode(steps[at], baseCorner.x), Decode(steps[at + 1], baseCorner.y),
                Decode(steps[at + 2], baseCorner.z)};
    }
    uint32_t Index(size_t at) const {
        return longIndices.empty() ? shortIndices[at] : longIndices[at];
    }
    // Whether the indices take 16 bits each.
    bool ShortIndices() const { return longIndices.empty(); }
    // How many positions did not fit the grid and are kept as they came.
    size_t OffGridCount() const { return offGrid.size(); }
    // Bytes the lists hold (their capacity).
    size_t HeldBytes() const;

    void MarkChanged() { revision++; }
    uint64_t revision = 0;

private:
    // The first step of a position off the grid; the other two hold where
    // in `offGrid` it is kept.
    static constexpr int16_t OffGrid = INT16_MIN;

    static float Decode(int16_t step, float baseCoordinate) {
        // A power-of-two scale and a whole-number base: both operations are
        // exact for every position the grid holds.
        return baseCoordinate +
               static_cast<float>(step) * (1.0f / static_cast<float>(StepsPerUnit));
    }
    size_t OffGridSlot(size_t at) const {
        return static_cast<size_t>(static_cast<uint16_t>(steps[at + 1])) |
               (static_cast<size_t>(static_cast<uint16_t>(steps[at + 2])) << 16);
    }
    bool OnGrid(const glm::vec3& position, int16_t (&out)[3]) const;

    size_t vertexCount = 0;
    glm::ivec3 base{0};
    glm::vec3 baseCorner{0.0f};  // base as floats, as positions are read
    std::vector<int16_t> steps;  // three per vertex
    std::vector<glm::vec3> offGrid;
    std::vector<uint16_t> shortIndices;
    std::vector<uint32_t> longIndices;
};

}  // namespace Engine
