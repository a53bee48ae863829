#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"
#include "engine/physics/ColliderFace.h"

namespace Engine {

struct Mesh;

// A collider made of a mesh's triangles, read where the mesh lives: the mesh
// is passed to every query (with the world position of its origin), and the
// collider keeps only an index of which faces lie in which unit cell, built
// again when the mesh's revision moves. Pairs of triangles that make an
// axis-aligned rectangle (a cube face) are indexed as one rectangle.
//
// Main thread only, like the mesh.
class MeshCollider : public Collider {
public:
    MeshCollider() = default;
    // A copy indexes afresh.
    MeshCollider(const MeshCollider& other) : Collider(other) {}

    void GatherFaces(const Mesh& mesh, const glm::vec3& origin, const Bounds& bounds,
                     QueryStamp stamp, std::vector<ColliderFace>& faces);
    // The faces indexed in one cell of the mesh's own grid (cell i spans
    // i - 0.5 ... i + 0.5 in mesh space): replaces `hit` with the nearest
    // front-face hit nearer than hit.distance and maxDistance.
    bool RaycastCell(const Mesh& mesh, const glm::vec3& origin, const glm::ivec3& localCell,
                     const Ray& ray, float maxDistance, QueryStamp stamp, RaycastHit& hit);
    // The same over every cell the ray passes.
    bool Raycast(const Mesh& mesh, const glm::vec3& origin, const Ray& ray, float maxDistance,
                 QueryStamp stamp, RaycastHit& hit);

    // Drops the index (the mesh was emptied or is going away).
    void Forget();
    // Faces in the index after the last query: rectangles count once.
    size_t IndexedFaceCount() const { return primitives.size(); }
    size_t IndexedRectangleCount() const;

private:
    struct Primitive {
        uint32_t first = 0;  // first index of its triangles in the sub-mesh
        uint16_t subMesh = 0;
        uint8_t rectangle = 0;  // 1: two triangles making one rectangle
        uint8_t axis = 0;       // rectangles: the normal's axis
    };

    void Refresh(const Mesh& mesh);
    void BuildIndex(const Mesh& mesh);
    ColliderFace MakeFace(const Mesh& mesh, const Primitive& primitive,
                          const glm::vec3& origin) const;
    bool TakeStamp(uint32_t primitive, QueryStamp stamp);
    bool CellInGrid(const glm::ivec3& cell) const;
    size_t CellSlot(const glm::ivec3& cell) const;

    bool indexed = false;
    uint64_t indexedRevision = 0;
    size_t indexedVertices = 0;
    size_t indexedIndices = 0;
    // Too big a grid for the mesh: every face lives in one list.
    bool singleList = false;
    glm::ivec3 cellMin{0};
    glm::ivec3 cellCount{0};
    std::vector<Primitive> primitives;
    std::vector<uint32_t> cellStart;    // per cell, into cellEntries; one more at the end
    std::vector<uint32_t> cellEntries;  // primitive numbers
    std::vector<QueryStamp> stamps;     // per primitive: the last query that took it
    QueryStamp lastStamp = 0;
};

}  // namespace Engine
