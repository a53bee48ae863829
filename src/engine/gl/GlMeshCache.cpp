/*
 * Keeps one set of OpenGL buffers per Mesh address and refills it when the mesh changes. Prepare
 * uploads only when its entry is out of date and Upload does so every time; both go through
 * UploadInto, which interleaves the vertices, packs the accepted sub-meshes into one index buffer
 * and measures the bounds. The scratch vectors are shared by successive uploads to save
 * allocations. Uploading, CollectUnused and the destructor all call GL, so the context must be
 * current for each of them.
 */
#include "engine/gl/GlMeshCache.h"

#include <algorithm>
#include <string>

#include <glm/common.hpp>

#include "engine/Log.h"

namespace Engine::Gl {
namespace {

// A channel is used only when its length equals the position count; a shorter or longer one is
// replaced as a whole by its neutral value, so no read runs past its end.
void Interleave(const Mesh& mesh, std::vector<float>& out) {
    const size_t count = mesh.positions.size();
    out.resize(count * FloatsPerVertex);
    const bool hasNormals = mesh.normals.size() == count;
    const bool hasUv0 = mesh.uv0.size() == count;
    const bool hasUv1 = mesh.uv1.size() == count;
    const bool hasColors = mesh.colors.size() == count;
    // The order of the writes below must match the offsets in DescribeAttributes, and their number
    // FloatsPerVertex.
    float* write = out.data();
    for (size_t i = 0; i < count; i++) {
        const glm::vec3& p = mesh.positions[i];
        const glm::vec3 n = hasNormals ? mesh.normals[i] : glm::vec3(0, 1, 0);
        const glm::vec3 uv = hasUv0 ? mesh.uv0[i] : glm::vec3(0);
        const glm::vec2 light = hasUv1 ? mesh.uv1[i] : glm::vec2(1);
        const glm::vec4 colour = hasColors ? mesh.colors[i] : glm::vec4(1);
        *write++ = p.x;
        *write++ = p.y;
        *write++ = p.z;
        *write++ = n.x;
        *write++ = n.y;
        *write++ = n.z;
        *write++ = uv.x;
        *write++ = uv.y;
        *write++ = uv.z;
        *write++ = light.x;
        *write++ = light.y;
        *write++ = colour.r;
        *write++ = colour.g;
        *write++ = colour.b;
        *write++ = colour.a;
    }
}

// An index equal to the vertex count is already out of range: with 4 vertices, 3 is the last good
// one. An empty list passes.
bool IndicesInRange(const std::vector<uint32_t>& indices, size_t vertexCount) {
    return std::all_of(indices.begin(), indices.end(),
                       [vertexCount](uint32_t index) { return index < vertexCount; });
}

// Records the layout in the bound vertex array, which also remembers the buffer bound to
// GL_ARRAY_BUFFER at that moment, so both must be bound before the call.
void DescribeAttributes() {
    const GLsizei stride = static_cast<GLsizei>(FloatsPerVertex * sizeof(float));
    auto attribute = [stride](GLuint location, GLint size, size_t firstFloat) {
        glEnableVertexAttribArray(location);
        // The pointer argument is really a byte offset into the buffer: colour starts at float 11,
        // byte 44 of a 60-byte vertex.
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(firstFloat * sizeof(float)));
    };
    attribute(PositionAttribute, 3, 0);
    attribute(NormalAttribute, 3, 3);
    attribute(Uv0Attribute, 3, 6);
    attribute(Uv1Attribute, 2, 9);
    attribute(ColorAttribute, 4, 11);
}

}  // namespace

GlMeshCache::~GlMeshCache() {
    for (auto& [key, entry] : entries) {
        Release(entry.mesh);
    }
}

const GlMesh* GlMeshCache::Prepare(const std::shared_ptr<const Mesh>& mesh) {
    if (!mesh) {
        return nullptr;
    }
    // An unseen address gets a blank entry here, whose zero vertexArray then forces the first
    // upload.
    Entry& entry = entries[mesh.get()];
    // An address can be reused by a new mesh after the old one was freed; the
    // weak reference tells the two apart.
    if (entry.mesh.vertexArray == 0 || entry.source.lock() != mesh ||
        entry.revision != mesh->revision) {
        entry.source = mesh;
        UploadInto(entry, *mesh);
    }
    // The pointer survives later insertions, since unordered_map does not move its elements, but
    // not the erasing of this entry by CollectUnused.
    return &entry.mesh;
}

const GlMesh* GlMeshCache::Upload(const std::shared_ptr<const Mesh>& mesh) {
    if (!mesh) {
        return nullptr;
    }
    Entry& entry = entries[mesh.get()];
    entry.source = mesh;
    UploadInto(entry, *mesh);
    return &entry.mesh;
}

void GlMeshCache::UploadInto(Entry& entry, const Mesh& mesh) {
    GlMesh& target = entry.mesh;
    if (target.vertexArray == 0) {
        glGenVertexArrays(1, &target.vertexArray);
        glGenBuffers(1, &target.vertexBuffer);
        glGenBuffers(1, &target.indexBuffer);
        glBindVertexArray(target.vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, target.vertexBuffer);
        DescribeAttributes();
        // Bound while the vertex array is current, so the array remembers it and a draw needs to
        // bind only the array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, target.indexBuffer);
    } else {
        // The vertex array brings back its index buffer but not the GL_ARRAY_BUFFER binding, so
        // that one is made by hand.
        glBindVertexArray(target.vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, target.vertexBuffer);
    }

    const size_t vertexCount = mesh.positions.size();
    Interleave(mesh, vertexScratch);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexScratch.size() * sizeof(float)),
                 vertexScratch.empty() ? nullptr : vertexScratch.data(), GL_STATIC_DRAW);

    const bool wide = mesh.RequiredIndexFormat() == IndexFormat::UInt32;
    target.indexType = wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    // Each sub-mesh starts with zero indices, so one skipped below keeps its place in the list and
    // draws nothing.
    target.subMeshes.assign(mesh.subMeshes.size(), GlSubMesh{});
    indexScratch.clear();
    shortIndexScratch.clear();
    const size_t indexSize = wide ? sizeof(uint32_t) : sizeof(uint16_t);
    for (size_t s = 0; s < mesh.subMeshes.size(); s++) {
        const std::vector<uint32_t>& indices = mesh.subMeshes[s];
        if (!IndicesInRange(indices, vertexCount)) {
            Log::Warning("Mesh sub-mesh " + std::to_string(s) +
                         " points past its vertices; not drawn");
            continue;
        }
        // Offsets are kept in bytes: a sub-mesh that follows 36 indices starts at byte 72 with
        // 16-bit indices and at 144 with 32-bit ones.
        const size_t first = wide ? indexScratch.size() : shortIndexScratch.size();
        target.subMeshes[s] = {first * indexSize, static_cast<GLsizei>(indices.size())};
        if (wide) {
            indexScratch.insert(indexScratch.end(), indices.begin(), indices.end());
        } else {
            for (uint32_t index : indices) {
                // The narrowing loses nothing as long as RequiredIndexFormat asks for 32 bits once
                // an index can pass 65,535.
                shortIndexScratch.push_back(static_cast<uint16_t>(index));
            }
        }
    }
    const void* indexData = wide ? static_cast<const void*>(indexScratch.data())
                                 : static_cast<const void*>(shortIndexScratch.data());
    const size_t indexCount = wide ? indexScratch.size() : shortIndexScratch.size();
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * indexSize),
                 indexCount == 0 ? nullptr : indexData, GL_STATIC_DRAW);
    // Unbound so that a later index buffer binding elsewhere cannot replace the one this array
    // remembers.
    glBindVertexArray(0);

    target.vertexCount = vertexCount;
    target.boundsMin = glm::vec3(0.0f);
    target.boundsMax = glm::vec3(0.0f);
    if (vertexCount > 0) {
        // Starting from a real vertex keeps the origin out of the box: x values from 5 to 9 give 5
        // to 9, not 0 to 9.
        target.boundsMin = mesh.positions[0];
        target.boundsMax = mesh.positions[0];
        for (const glm::vec3& p : mesh.positions) {
            target.boundsMin = glm::min(target.boundsMin, p);
            target.boundsMax = glm::max(target.boundsMax, p);
        }
    }
    entry.revision = mesh.revision;
    uploads++;
}

void GlMeshCache::CollectUnused() {
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->second.source.expired()) {
            Release(it->second.mesh);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}

// The reset to a blank GlMesh clears the names, so a second Release does nothing.
void GlMeshCache::Release(GlMesh& mesh) {
    if (mesh.vertexArray != 0) {
        glDeleteVertexArrays(1, &mesh.vertexArray);
        glDeleteBuffers(1, &mesh.vertexBuffer);
        glDeleteBuffers(1, &mesh.indexBuffer);
    }
    mesh = GlMesh{};
}

}  // namespace Engine::Gl
