#include "engine/physics/MeshCollider.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/Log.h"
#include "engine/MeshData.h"
#include "engine/physics/CellWalk.h"

namespace Engine {
namespace {

// Past this many cells a mesh is not worth a grid.
constexpr int64_t MaxGridCells = int64_t{1} << 21;
constexpr float CellTolerance = 1e-4f;
constexpr float FlatTolerance = 1e-5f;

// Finite and small enough for whole-number cells.
bool InRange(const glm::vec3& v) {
    for (int axis = 0; axis < 3; ++axis) {
        if (!(std::abs(v[axis]) < 1e8f)) {
            return false;
        }
    }
    return true;
}

bool TriangleInRange(const std::vector<uint32_t>& indices, size_t first, size_t vertexCount) {
    return indices[first] < vertexCount && indices[first + 1] < vertexCount &&
           indices[first + 2] < vertexCount;
}

// Cells a span of mesh space touches. A flat span on a cell boundary (a cube
// face) belongs to the cells on both sides; a span that covers cells stops
// short of their neighbours.
void CellSpan(float low, float high, int& first, int& last) {
    if (high - low < 2.0f * CellTolerance) {
        first = static_cast<int>(std::floor(low + 0.5f - CellTolerance));
        last = static_cast<int>(std::floor(high + 0.5f + CellTolerance));
    } else {
        first = static_cast<int>(std::floor(low + 0.5f + CellTolerance));
        last = static_cast<int>(std::floor(high + 0.5f - CellTolerance));
    }
}

// Whether six indices make one axis-aligned rectangle of two triangles that
// share its diagonal; sets the normal's axis.
bool IsRectangle(const std::vector<glm::vec3>& positions, const std::vector<uint32_t>& indices,
                 size_t first, uint8_t& axisOut) {
    glm::vec3 low = positions[indices[first]];
    glm::vec3 high = low;
    for (size_t k = 1; k < 6; ++k) {
        low = glm::min(low, positions[indices[first + k]]);
        high = glm::max(high, positions[indices[first + k]]);
    }
    int axis = -1;
    for (int a = 0; a < 3; ++a) {
        if (high[a] - low[a] <= FlatTolerance) {
            if (axis >= 0) {
                return false;  // flat on two axes: a line
            }
            axis = a;
        }
    }
    if (axis < 0) {
        return false;
    }
    const int u = axis == 0 ? 1 : 0;
    const int v = axis == 2 ? 1 : 2;
    // Each corner as two bits (which end on u, which on v).
    const auto cornerOf = [&](const glm::vec3& p, int& corner) {
        const bool lowU = std::abs(p[u] - low[u]) <= FlatTolerance;
        const bool highU = std::abs(p[u] - high[u]) <= FlatTolerance;
        const bool lowV = std::abs(p[v] - low[v]) <= FlatTolerance;
        const bool highV = std::abs(p[v] - high[v]) <= FlatTolerance;
        if ((!lowU && !highU) || (!lowV && !highV)) {
            return false;
        }
        corner = (highU ? 1 : 0) | (highV ? 2 : 0);
        return true;
    };
    int corners[6];
    for (size_t k = 0; k < 6; ++k) {
        if (!cornerOf(positions[indices[first + k]], corners[k])) {
            return false;
        }
    }
    // Each triangle uses three different corners; together they use all four
    // and share two opposite ones (the diagonal), so they tile the rectangle.
    int firstSet = 0;
    int secondSet = 0;
    for (int k = 0; k < 3; ++k) {
        firstSet |= 1 << corners[k];
        secondSet |= 1 << corners[k + 3];
    }
    const auto count = [](int set) { return __builtin_popcount(static_cast<unsigned>(set)); };
    if (count(firstSet) != 3 || count(secondSet) != 3 || (firstSet | secondSet) != 0xF) {
        return false;
    }
    const int shared = firstSet & secondSet;
    if (shared != 0b1001 && shared != 0b0110) {
        return false;
    }
    // Both triangles must face the same way.
    const auto facing = [&](size_t at) {
        const glm::vec3& a = positions[indices[at]];
        const glm::vec3 n =
            glm::cross(positions[indices[at + 1]] - a, positions[indices[at + 2]] - a);
        return n[axis];
    };
    const float one = facing(first);
    const float other = facing(first + 3);
    if (one == 0.0f || (one > 0.0f) != (other > 0.0f)) {
        return false;
    }
    axisOut = static_cast<uint8_t>(axis);
    return true;
}

}  // namespace

void MeshCollider::Forget() {
    indexed = false;
    primitives.clear();
    primitives.shrink_to_fit();
    cellStart.clear();
    cellStart.shrink_to_fit();
    cellEntries.clear();
    cellEntries.shrink_to_fit();
    stamps.clear();
    stamps.shrink_to_fit();
}

size_t MeshCollider::IndexedRectangleCount() const {
    return static_cast<size_t>(std::count_if(primitives.begin(), primitives.end(),
                                             [](const Primitive& p) { return p.rectangle != 0; }));
}

void MeshCollider::Refresh(const Mesh& mesh) {
    const size_t indexCount = mesh.IndexCount();
    if (indexed && mesh.revision == indexedRevision && mesh.positions.size() == indexedVertices &&
        indexCount == indexedIndices) {
        return;
    }
    BuildIndex(mesh);
    indexed = true;
    indexedRevision = mesh.revision;
    indexedVertices = mesh.positions.size();
    indexedIndices = indexCount;
}

void MeshCollider::BuildIndex(const Mesh& mesh) {
    primitives.clear();
    cellStart.clear();
    cellEntries.clear();
    singleList = false;
    const std::vector<glm::vec3>& positions = mesh.positions;
    const size_t vertexCount = positions.size();
    for (size_t subMesh = 0; subMesh < mesh.subMeshes.size() && subMesh <= 0xFFFF; ++subMesh) {
        const std::vector<uint32_t>& indices = mesh.subMeshes[subMesh];
        size_t at = 0;
        while (at + 2 < indices.size()) {
            Primitive primitive;
            primitive.first = static_cast<uint32_t>(at);
            primitive.subMesh = static_cast<uint16_t>(subMesh);
            if (at + 5 < indices.size() && TriangleInRange(indices, at, vertexCount) &&
                TriangleInRange(indices, at + 3, vertexCount) &&
                IsRectangle(positions, indices, at, primitive.axis)) {
                primitive.rectangle = 1;
                primitives.push_back(primitive);
                at += 6;
                continue;
            }
            if (TriangleInRange(indices, at, vertexCount)) {
                ColliderFace face;
                if (ColliderFace::MakeTriangle(positions[indices[at]], positions[indices[at + 1]],
                                               positions[indices[at + 2]], this, face)) {
                    primitives.push_back(primitive);
                }
            }
            at += 3;
        }
    }
    stamps.assign(primitives.size(), 0);
    lastStamp = 0;
    if (primitives.empty()) {
        cellCount = glm::ivec3(0);
        return;
    }

    // Cell spans of every face, then the grid that holds them.
    std::vector<glm::ivec3> spanLow(primitives.size());
    std::vector<glm::ivec3> spanHigh(primitives.size());
    glm::ivec3 gridLow(INT32_MAX);
    glm::ivec3 gridHigh(INT32_MIN);
    bool finite = true;
    for (size_t p = 0; p < primitives.size(); ++p) {
        const Bounds bounds = MakeFace(mesh, primitives[p], glm::vec3(0.0f)).GetBounds();
        if (!InRange(bounds.min) || !InRange(bounds.max)) {
            finite = false;
            break;
        }
        for (int axis = 0; axis < 3; ++axis) {
            CellSpan(bounds.min[axis], bounds.max[axis], spanLow[p][axis], spanHigh[p][axis]);
        }
        gridLow = glm::min(gridLow, spanLow[p]);
        gridHigh = glm::max(gridHigh, spanHigh[p]);
    }
    int64_t extent[3] = {1, 1, 1};
    for (int axis = 0; axis < 3 && finite; ++axis) {
        extent[axis] = int64_t{gridHigh[axis]} - int64_t{gridLow[axis]} + 1;
    }
    if (!finite || extent[0] * extent[1] * extent[2] > MaxGridCells) {
        if (!finite) {
            Log::Warning("A mesh collider has faces out of range; they are checked one by one");
        }
        singleList = true;
        cellMin = glm::ivec3(0);
        cellCount = glm::ivec3(1);
        cellStart = {0, static_cast<uint32_t>(primitives.size())};
        cellEntries.resize(primitives.size());
        for (size_t p = 0; p < primitives.size(); ++p) {
            cellEntries[p] = static_cast<uint32_t>(p);
        }
        return;
    }
    cellMin = gridLow;
    cellCount = glm::ivec3(static_cast<int>(extent[0]), static_cast<int>(extent[1]),
                           static_cast<int>(extent[2]));
    const size_t cells = static_cast<size_t>(extent[0] * extent[1] * extent[2]);
    cellStart.assign(cells + 1, 0);
    const auto forEachCell = [&](size_t p, auto&& visit) {
        for (int y = spanLow[p].y; y <= spanHigh[p].y; ++y) {
            for (int z = spanLow[p].z; z <= spanHigh[p].z; ++z) {
                for (int x = spanLow[p].x; x <= spanHigh[p].x; ++x) {
                    visit(CellSlot({x, y, z}));
                }
            }
        }
    };
    for (size_t p = 0; p < primitives.size(); ++p) {
        forEachCell(p, [&](size_t slot) { cellStart[slot + 1]++; });
    }
    for (size_t slot = 0; slot < cells; ++slot) {
        cellStart[slot + 1] += cellStart[slot];
    }
    cellEntries.resize(cellStart[cells]);
    std::vector<uint32_t> fill(cellStart.begin(), cellStart.end() - 1);
    for (size_t p = 0; p < primitives.size(); ++p) {
        forEachCell(p, [&](size_t slot) { cellEntries[fill[slot]++] = static_cast<uint32_t>(p); });
    }
}

ColliderFace MeshCollider::MakeFace(const Mesh& mesh, const Primitive& primitive,
                                    const glm::vec3& origin) const {
    const std::vector<uint32_t>& indices = mesh.subMeshes[primitive.subMesh];
    const std::vector<glm::vec3>& positions = mesh.positions;
    if (primitive.rectangle != 0) {
        glm::vec3 low = positions[indices[primitive.first]];
        glm::vec3 high = low;
        for (uint32_t k = 1; k < 6; ++k) {
            low = glm::min(low, positions[indices[primitive.first + k]]);
            high = glm::max(high, positions[indices[primitive.first + k]]);
        }
        const glm::vec3& a = positions[indices[primitive.first]];
        const float facing =
            glm::cross(positions[indices[primitive.first + 1]] - a,
                       positions[indices[primitive.first + 2]] - a)[primitive.axis];
        return ColliderFace::Rectangle(primitive.axis, facing > 0.0f, low + origin, high + origin,
                                       this);
    }
    ColliderFace face;
    ColliderFace::MakeTriangle(positions[indices[primitive.first]] + origin,
                               positions[indices[primitive.first + 1]] + origin,
                               positions[indices[primitive.first + 2]] + origin, this, face);
    return face;
}

bool MeshCollider::TakeStamp(uint32_t primitive, QueryStamp stamp) {
    if (stamp < lastStamp) {
        // The query numbers wrapped around: old marks could match new ones.
        std::fill(stamps.begin(), stamps.end(), 0);
    }
    lastStamp = stamp;
    if (stamps[primitive] == stamp) {
        return false;
    }
    stamps[primitive] = stamp;
    return true;
}

bool MeshCollider::CellInGrid(const glm::ivec3& cell) const {
    const glm::ivec3 local = cell - cellMin;
    return local.x >= 0 && local.y >= 0 && local.z >= 0 && local.x < cellCount.x &&
           local.y < cellCount.y && local.z < cellCount.z;
}

size_t MeshCollider::CellSlot(const glm::ivec3& cell) const {
    const glm::ivec3 local = cell - cellMin;
    return static_cast<size_t>(local.x) +
           static_cast<size_t>(cellCount.x) *
               (static_cast<size_t>(local.z) +
                static_cast<size_t>(cellCount.z) * static_cast<size_t>(local.y));
}

void MeshCollider::GatherFaces(const Mesh& mesh, const glm::vec3& origin, const Bounds& bounds,
                               QueryStamp stamp, std::vector<ColliderFace>& faces) {
    Refresh(mesh);
    if (primitives.empty()) {
        return;
    }
    glm::ivec3 low;
    glm::ivec3 high;
    if (singleList) {
        low = high = glm::ivec3(0);
    } else {
        const glm::vec3 localLow = bounds.min - origin;
        const glm::vec3 localHigh = bounds.max - origin;
        for (int axis = 0; axis < 3; ++axis) {
            const float lowCell = std::floor(localLow[axis] + 0.5f);
            const float highCell = std::floor(localHigh[axis] + 0.5f);
            const float gridLow = static_cast<float>(cellMin[axis]);
            const float gridHigh = static_cast<float>(cellMin[axis] + cellCount[axis] - 1);
            if (!(highCell >= gridLow && lowCell <= gridHigh)) {
                return;
            }
            low[axis] = static_cast<int>(std::max(lowCell, gridLow));
            high[axis] = static_cast<int>(std::min(highCell, gridHigh));
        }
    }
    for (int y = low.y; y <= high.y; ++y) {
        for (int z = low.z; z <= high.z; ++z) {
            for (int x = low.x; x <= high.x; ++x) {
                const size_t slot = singleList ? 0 : CellSlot({x, y, z});
                for (uint32_t e = cellStart[slot]; e < cellStart[slot + 1]; ++e) {
                    const uint32_t p = cellEntries[e];
                    if (!TakeStamp(p, stamp)) {
                        continue;
                    }
                    const ColliderFace face = MakeFace(mesh, primitives[p], origin);
                    if (face.GetBounds().Intersects(bounds)) {
                        faces.push_back(face);
                    }
                }
            }
        }
    }
}

bool MeshCollider::RaycastCell(const Mesh& mesh, const glm::vec3& origin,
                               const glm::ivec3& localCell, const Ray& ray, float maxDistance,
                               QueryStamp stamp, RaycastHit& hit) {
    Refresh(mesh);
    if (primitives.empty() || (!singleList && !CellInGrid(localCell))) {
        return false;
    }
    const size_t slot = singleList ? 0 : CellSlot(localCell);
    bool improved = false;
    for (uint32_t e = cellStart[slot]; e < cellStart[slot + 1]; ++e) {
        const uint32_t p = cellEntries[e];
        if (!TakeStamp(p, stamp)) {
            continue;
        }
        const ColliderFace face = MakeFace(mesh, primitives[p], origin);
        improved = TakeNearerHit(face, ray, maxDistance, this, hit) || improved;
    }
    return improved;
}

bool MeshCollider::Raycast(const Mesh& mesh, const glm::vec3& origin, const Ray& ray,
                           float maxDistance, QueryStamp stamp, RaycastHit& hit) {
    Refresh(mesh);
    if (primitives.empty()) {
        return false;
    }
    if (singleList) {
        return RaycastCell(mesh, origin, glm::ivec3(0), ray, maxDistance, stamp, hit);
    }
    // Walk the mesh's own cells, starting where the ray enters its grid.
    const glm::vec3 gridLow = glm::vec3(cellMin) - 0.5f + origin;
    const glm::vec3 gridHigh = glm::vec3(cellMin + cellCount) - 0.5f + origin;
    float enter = 0.0f;
    float leave = maxDistance;
    for (int axis = 0; axis < 3; ++axis) {
        const float d = ray.direction[axis];
        const float o = ray.origin[axis];
        if (d == 0.0f) {
            if (o < gridLow[axis] || o > gridHigh[axis]) {
                return false;
            }
            continue;
        }
        float t0 = (gridLow[axis] - o) / d;
        float t1 = (gridHigh[axis] - o) / d;
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    if (!(enter <= leave)) {
        return false;
    }
    const float start = std::max(0.0f, enter - 0.5f);
    Ray local{ray.origin - origin + ray.direction * start, ray.direction};
    bool improved = false;
    for (CellWalk walk(local, leave - start + 0.5f); !walk.Done(); walk.Next()) {
        improved |= RaycastCell(mesh, origin, walk.Cell(), ray, maxDistance, stamp, hit);
        if (hit.distance <= start + walk.Exit()) {
            break;
        }
    }
    return improved;
}

}  // namespace Engine
