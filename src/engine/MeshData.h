#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace Engine {

// Which index width a back end needs to draw a mesh without wrapping.
enum class IndexFormat { UInt16, UInt32 };

// A mesh as plain data, owned and changed on the main thread only. Back ends
// (the GL renderer, physics) observe it: they compare `revision` with the one
// they last saw and re-upload when it moved. Nothing here knows about GL.
//
// Per-vertex channels are parallel to `positions`; a channel may be empty
// when the mesh does not carry it.
//   positions  model-space positions, one unit per block
//   normals    outward unit normals
//   tangents   xyz tangent, w the bitangent sign (+1 or -1)
//   uv0        (u, v, texture layer): u and v span 0..1 over a face, the
//              layer picks the slice of the block texture array
//   uv1        the light pair of the vertex (brightness 0..1, both
//              components equal for block light); the block shaders multiply
//              by it and by the "_TimeOfDay" global
//   colors     optional RGBA tint; empty means white
// `subMeshes[i]` is the triangle list (index triples) drawn with material i.
// The world frame is left-handed: +x right, +y up, +z forward (the blocks'
// Front side). Triangles wind clockwise when seen from their front side in
// that frame, so a back end with a right-handed view must cull accordingly.
struct Mesh {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec4> tangents;
    std::vector<glm::vec3> uv0;
    std::vector<glm::vec2> uv1;
    std::vector<glm::vec4> colors;
    std::vector<std::vector<uint32_t>> subMeshes;
    // Bumped by every change made through the methods below; code that writes
    // the vectors directly calls MarkChanged when it is done.
    uint64_t revision = 0;
    // False for a mesh only drawn: once a back end has taken it (uploaded it
    // to the GPU) the vectors are freed, so the data is not held twice.
    // Anything that reads a mesh back on the CPU keeps it true.
    bool keepData = true;

    size_t VertexCount() const { return positions.size(); }
    size_t IndexCount() const;
    bool Empty() const { return positions.empty(); }
    // The vectors were freed after a back end took the mesh: it reads as
    // empty here but still draws from the back end's copy.
    bool DataReleased() const { return dataReleased; }
    // Nothing to draw: empty, and not because its data went to a back end.
    bool NothingToDraw() const { return Empty() && !dataReleased; }
    // Bytes the vectors hold (their capacity), index lists included.
    size_t HeldBytes() const;
    // 16-bit indices address vertices 0...65535; bigger meshes need 32 bits.
    IndexFormat RequiredIndexFormat() const {
        return positions.size() > 65536 ? IndexFormat::UInt32 : IndexFormat::UInt16;
    }

    // Empties every channel and sub-mesh list, keeping the sub-mesh count.
    void Clear();
    void SetSubMeshCount(size_t count);
    void MarkChanged() {
        revision++;
        dataReleased = false;
    }
    // Called by a back end once it holds its own copy of this revision:
    // frees the vectors of a mesh that does not keep its data. The sub-mesh
    // count and the revision stay, so the back end's copy stands.
    void TakenByBackEnd();

    // Area-weighted average of the normals of the triangles that use each
    // vertex; a vertex no triangle uses (or only degenerate ones) gets +y.
    void RecalculateNormals();
    // Per-triangle accumulation of the uv0 derivatives, orthonormalised
    // against the normals (recalculated first when missing). Triangles whose
    // texture coordinates are degenerate add nothing, and a vertex left
    // without a usable direction gets a tangent perpendicular to its normal,
    // so tangents are always finite unit vectors.
    void RecalculateTangents();
    // The same, accumulating in the given buffers (kept by the caller, so
    // that a warm caller allocates nothing).
    void RecalculateTangents(std::vector<glm::vec3>& firstScratch,
                             std::vector<glm::vec3>& secondScratch);
    // Sets uv1 to the same pair on every vertex.
    void SetUniformLight(glm::vec2 light);

private:
    bool dataReleased = false;
};

}  // namespace Engine
