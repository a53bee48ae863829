#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "engine/MeshData.h"

namespace Engine::Gl {

// One sub-mesh's run in the shared index buffer.
struct GlSubMesh {
    size_t byteOffset = 0;
    GLsizei indexCount = 0;
};

struct GlMesh {
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLenum indexType = GL_UNSIGNED_SHORT;
    size_t vertexCount = 0;
    std::vector<GlSubMesh> subMeshes;
    // Model-space box around the vertices, for culling against the view.
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};
};

// Vertex layout of every uploaded mesh, interleaved floats: position (3),
// normal (3), uv0 (3: u, v, layer), uv1 (2: the light pair), colour (4).
// Channels a mesh lacks get neutral values (up, full light, white).
constexpr GLuint PositionAttribute = 0;
constexpr GLuint NormalAttribute = 1;
constexpr GLuint Uv0Attribute = 2;
constexpr GLuint Uv1Attribute = 3;
constexpr GLuint ColorAttribute = 4;
constexpr size_t FloatsPerVertex = 15;

// GL copies of the game's meshes, uploaded on first use and again whenever a
// mesh's revision moves. Meshes up to 65,536 vertices get 16-bit indices,
// bigger ones 32-bit, so no index ever wraps. Sub-meshes that point past the
// vertices are dropped with a warning instead of reading out of bounds.
class GlMeshCache {
public:
    GlMeshCache() = default;
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;

    // The uploaded copy, refreshed if needed; null for a missing mesh.
    const GlMesh* Prepare(const std::shared_ptr<const Mesh>& mesh);
    // Uploads unconditionally into the mesh's entry (benchmarks time this).
    const GlMesh* Upload(const std::shared_ptr<const Mesh>& mesh);
    // Frees the copies of meshes the game has dropped.
    void CollectUnused();

    size_t UploadCount() const { return uploads; }
    size_t CachedCount() const { return entries.size(); }

private:
    struct Entry {
        std::weak_ptr<const Mesh> source;
        uint64_t revision = 0;
        GlMesh mesh;
    };

    void UploadInto(Entry& entry, const Mesh& mesh);
    static void Release(GlMesh& mesh);

    std::unordered_map<const Mesh*, Entry> entries;
    std::vector<float> vertexScratch;
    std::vector<uint16_t> shortIndexScratch;
    std::vector<uint32_t> indexScratch;
    size_t uploads = 0;
};

}  // namespace Engine::Gl
