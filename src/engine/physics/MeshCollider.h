#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"
#include "engine/physics/ColliderFace.h"

namespace Engine {

struct Mesh;
class ColliderMesh;

// A collider made of a mesh's triangles, read where the mesh lives: the mesh
// (an engine mesh, or the compact ColliderMesh chunks keep) is passed to every
// query with the world position of its origin, and the collider keeps only an
// index of which faces lie in which unit cell, built again when the mesh's
// revision moves. Pairs of triangles that make an axis-aligned rectangle (a
// cube face) are indexed as one rectangle.
//
// Main thread only, like the mesh.
class MeshCollider : public Collider {
public:
    MeshCollider() = default;
    // A copy indexes afresh.
    MeshCollider(const MeshCollider& other) : Collider(other) {}

    void GatherFaces(const Mesh& mesh, const glm::vec3& origin, const Bounds& bounds,
                     QueryStamp stamp, std::vector<ColliderFace>& faces);
    void GatherFaces(const ColliderMesh& mesh, const glm::vec3& origin, const Bounds& bounds,
                     QueryStamp stamp, std::vector<ColliderFace>& faces);
    // The faces indexed in one cell of the mesh's own grid (cell i spans
    // i - 0.5 ... i + 0.5 in mesh space): replaces `hit` with the nearest
    // front-face hit nearer than hit.distance and maxDistance.
    bool RaycastCell(const Mesh& mesh, const glm::vec3& origin, const glm::ivec3& localCell,
                     const Ray& ray, float maxDistance, QueryStamp stamp, RaycastHit& hit);
    bool RaycastCell(const ColliderMesh& mesh, const glm::vec3& origin, const glm::ivec3& localCell,
                     const Ray& ray, float maxDistance, QueryStamp stamp, RaycastHit& hit);
    // The same over every cell the ray passes.
    bool Raycast(const Mesh& mesh, const glm::vec3& origin, const Ray& ray, float maxDistance,
                 QueryStamp stamp, RaycastHit& hit);
    bool Raycast(const ColliderMesh& mesh, const glm::vec3& origin, const Ray& ray,
                 float maxDistance, QueryStamp stamp, RaycastHit& hit);

    // Drops the index (the mesh was emptied or is going away).
    void Forget();
    // Faces in the index after the last query: rectangles count once.
    size_t IndexedFaceCount() const { return primitives.size(); }
    size_t IndexedRectangleCount() const;
    // Bytes the index holds (its capacity).
    size_t HeldBytes() const;

    // One indexed face: a rectangle or a triangle of the mesh.
    struct Primitive {
        uint32_t first = 0;  // first index of its triangles in the sub-mesh
        uint16_t subMesh = 0;
        // Rectangles: two triangles making one. Which way it faces is
        // worked out once; when two of its corners span it exactly (a cube
        // face does) only those two are read by a query.
        uint8_t rectangle : 1 = 0;
        uint8_t axis : 2 = 0;  // the normal's axis
        uint8_t facesPositive : 1 = 0;
        uint8_t spannedByTwo : 1 = 0;
        uint8_t spanFirst : 3 = 0;  // the two corners, 0...2 of its first triangle
        uint8_t spanSecond : 3 = 0;
    };

private:
    // Geometry is a view of either storage (MeshCollider.cpp).
    template <typename Geometry>
    void Refresh(const Geometry& geometry);
    template <typename Geometry>
    void Reindex(const Geometry& geometry);
    template <typename Geometry>
    void BuildIndex(const Geometry& geometry);
    template <typename Geometry>
    ColliderFace MakeFace(const Geometry& geometry, const Primitive& primitive,
                          const glm::vec3& origin) const;
    template <typename Geometry>
    void GatherFacesOf(const Geometry& geometry, const glm::vec3& origin, const Bounds& bounds,
                       QueryStamp stamp, std::vector<ColliderFace>& faces);
    template <typename Geometry>
    bool RaycastCellOf(const Geometry& geometry, const glm::vec3& origin,
                       const glm::ivec3& localCell, const Ray& ray, float maxDistance,
                       QueryStamp stamp, RaycastHit& hit);
    template <typename Geometry>
    bool RaycastOf(const Geometry& geometry, const glm::vec3& origin, const Ray& ray,
                   float maxDistance, QueryStamp stamp, RaycastHit& hit);
    bool TakeStamp(uint32_t primitive, QueryStamp stamp);
    bool CellInGrid(const glm::ivec3& cell) const;
    size_t CellSlot(const glm::ivec3& cell) const;

    bool indexed = false;
    bool indexedCompact = false;  // which storage the index was built from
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
