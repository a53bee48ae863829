#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/MeshData.h"

namespace Delvemark {

// The normals (and, for render meshes, tangents) of a mesh that is being
// built, worked out as it grows instead of over the whole mesh afterwards.
//
// The engine's rule (Engine::Mesh::RecalculateNormals and Tangents) sums
// over the triangles that use a vertex. The chunk meshes never share a
// vertex between two faces, models or fans, so the rule gives every group
// of vertices the same result whether it runs over the group alone or over
// the whole mesh. Cube faces, nearly all of a section, are one of twelve
// shapes (six sides, front or back facing) whose result is worked out once
// and only referred to (AddKnown); any other group is worked out by the
// engine's rule when the next known face arrives or the mesh is finished
// (CatchUp). The calculating thread does both; WriteTo, on the main thread,
// spells the result out per vertex into the engine mesh.
class VertexShading {
public:
    struct Known {
        std::array<glm::vec3, 4> normals;
        std::array<glm::vec4, 4> tangents;
    };

    explicit VertexShading(bool withTangents) : withTangents(withTangents) {}

    void Clear(size_t indexLists);
    // Bytes its working lists hold (their capacity).
    size_t HeldBytes() const;
    // Frees every working list longer than `keepLimit` entries; call only
    // when no result is pending (after Clear or a hand-over).
    void TrimLists(size_t keepLimit);
    // Works out the vertices added since the last call, from the triangles
    // added to `indexLists` since then (`uvs` only matter for tangents).
    void CatchUp(const std::vector<glm::vec3>& positions, const std::vector<glm::vec3>& uvs,
                 std::span<const std::vector<uint32_t>> indexLists) {
        if (shaded < positions.size()) {
            ShadeGroup(positions, &uvs, indexLists);
        }
    }
    // The same without tangents (colliders).
    void CatchUp(const std::vector<glm::vec3>& positions,
                 std::span<const std::vector<uint32_t>> indexLists) {
        if (shaded < positions.size()) {
            ShadeGroup(positions, nullptr, indexLists);
        }
    }
    // Notes that the four vertices just added are a known face; everything
    // before them must have been caught up. Only a reference is kept.
    void AddKnown(const Known& known) {
        runs.push_back({static_cast<uint32_t>(shaded), 4, &known, 0});
        shaded += 4;
    }
    size_t ShadedVertices() const { return shaded; }
    // Writes one normal (and tangent) per vertex, in order; false, writing
    // nothing, when the shading does not cover exactly `vertexCount` vertices.
    bool WriteTo(size_t vertexCount, std::vector<glm::vec3>& normals,
                 std::vector<glm::vec4>* tangents) const;

    // The result of the engine's rule for one quad with the given corners,
    // UVs and two triangles (indices 0...3).
    static Known WorkOut(const std::array<glm::vec3, 4>& corners,
                         const std::array<glm::vec3, 4>& uvs,
                         const std::array<uint32_t, 6>& triangles);

private:
    // Consecutive vertices shaded alike: a known face, or a group worked out
    // by the rule (its results at groupOffset in the group lists).
    struct Run {
        uint32_t firstVertex;
        uint32_t count;
        const Known* known;
        uint32_t groupOffset;
    };

    void ShadeGroup(const std::vector<glm::vec3>& positions, const std::vector<glm::vec3>* uvs,
                    std::span<const std::vector<uint32_t>> indexLists);

    const bool withTangents;
    size_t shaded = 0;
    std::vector<Run> runs;
    std::vector<glm::vec3> groupNormals;
    std::vector<glm::vec4> groupTangents;
    std::vector<size_t> caughtUpIndices;  // per index list
    Engine::Mesh group;
    std::vector<glm::vec3> firstScratch;
    std::vector<glm::vec3> secondScratch;
};

}  // namespace Delvemark
