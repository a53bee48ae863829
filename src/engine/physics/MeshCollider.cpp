/*
 * Indexes a triangle mesh in a grid of unit cells and answers box and ray queries from it. The
 * public calls wrap either kind of mesh in a small geometry adapter and pass it to one shared
 * template, which first has Refresh rebuild the grid if the mesh has changed. The index keeps
 * index positions and flags but no corners; MakeFace reads those from the mesh during the query. A
 * face can be listed in several cells, so each query brings a stamp that lets a face be tested
 * once.
 */
#include "engine/physics/MeshCollider.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/Log.h"
#include "engine/MeshData.h"
#include "engine/physics/CellWalk.h"
#include "engine/physics/ColliderMesh.h"

namespace Engine {
namespace {

// Past this many cells a mesh is not worth a grid.
constexpr int64_t MaxGridCells = int64_t{1} << 21;
// The slack, in mesh units, with which CellSpan decides whether a face that ends on a cell
// boundary belongs to the next cell.
constexpr float CellTolerance = 1e-4f;
// An extent up to this counts as flat, and a corner this close to an edge of the bounds counts as
// lying on it.
constexpr float FlatTolerance = 1e-5f;

// The two storages a mesh collider reads, behind the same few calls.
class MeshGeometry {
public:
    // Read at compile time to choose how the index is built, and remembered by Refresh, so that a
    // collider handed the other kind of storage indexes again.
    static constexpr bool Compact = false;
    explicit MeshGeometry(const Mesh& mesh) : mesh(mesh) {}
    uint64_t Revision() const { return mesh.revision; }
    size_t VertexCount() const { return mesh.positions.size(); }
    size_t TotalIndexCount() const { return mesh.IndexCount(); }
    size_t SubMeshCount() const { return mesh.subMeshes.size(); }
    size_t IndexCount(size_t subMesh) const { return mesh.subMeshes[subMesh].size(); }
    uint32_t Index(size_t subMesh, size_t at) const { return mesh.subMeshes[subMesh][at]; }
    const glm::vec3& Position(uint32_t vertex) const { return mesh.positions[vertex]; }

private:
    // Held by reference only: an adapter is made for one call and the mesh has to outlive it.
    const Mesh& mesh;
};

// Presents the compact mesh as one submesh, so the submesh argument is ignored. Position decodes
// on every call and therefore returns by value.
class CompactGeometry {
public:
    static constexpr bool Compact = true;
    explicit CompactGeometry(const ColliderMesh& mesh) : mesh(mesh) {}
    const ColliderMesh& Mesh() const { return mesh; }
    uint64_t Revision() const { return mesh.revision; }
    size_t VertexCount() const { return mesh.VertexCount(); }
    size_t TotalIndexCount() const { return mesh.IndexCount(); }
    size_t SubMeshCount() const { return 1; }
    size_t IndexCount(size_t) const { return mesh.IndexCount(); }
    uint32_t Index(size_t, size_t at) const { return mesh.Index(at); }
    glm::vec3 Position(uint32_t vertex) const { return mesh.Position(vertex); }

private:
    const ColliderMesh& mesh;
};

// A compact mesh with its positions read out once, for building the index,
// which looks at every corner several times.
class DecodedGeometry {
public:
    // Fills the caller's vector and keeps a reference to it, so the vector must live as long as
    // this object.
    DecodedGeometry(const ColliderMesh& mesh, std::vector<glm::vec3>& positions)
        : mesh(mesh), positions(positions) {
        positions.resize(mesh.VertexCount());
        for (size_t v = 0; v < positions.size(); ++v) {
            positions[v] = mesh.Position(v);
        }
    }
    size_t VertexCount() const { return positions.size(); }
    size_t SubMeshCount() const { return 1; }
    size_t IndexCount(size_t) const { return mesh.IndexCount(); }
    uint32_t Index(size_t, size_t at) const { return mesh.Index(at); }
    const glm::vec3& Position(uint32_t vertex) const { return positions[vertex]; }

private:
    const ColliderMesh& mesh;
    const std::vector<glm::vec3>& positions;
};

// Finite and small enough for whole-number cells.
bool InRange(const glm::vec3& v) {
    for (int axis = 0; axis < 3; ++axis) {
        // Written as a negated less-than so that NaN fails as well as large values.
        if (!(std::abs(v[axis]) < 1e8f)) {
            return false;
        }
    }
    return true;
}

// The caller makes sure that first + 2 is inside the index list; this checks that the three
// indices point at real vertices, before Position is called with them.
template <typename Geometry>
bool TriangleInRange(const Geometry& geometry, size_t subMesh, size_t first) {
    const size_t vertexCount = geometry.VertexCount();
    return geometry.Index(subMesh, first) < vertexCount &&
           geometry.Index(subMesh, first + 1) < vertexCount &&
           geometry.Index(subMesh, first + 2) < vertexCount;
}

// Cells a span of mesh space touches. A flat span on a cell boundary (a cube
// face) belongs to the cells on both sides; a span that covers cells stops
// short of their neighbours.
void CellSpan(float low, float high, int& first, int& last) {
    // Cell n reaches from n - 0.5 to n + 0.5. A flat face at 0.5 gives floor(0.9999) = 0 and
    // floor(1.0001) = 1, so both neighbours list it, and a ray or box that reaches only one of
    // them still finds it.
    if (high - low < 2.0f * CellTolerance) {
        first = static_cast<int>(std::floor(low + 0.5f - CellTolerance));
        last = static_cast<int>(std::floor(high + 0.5f + CellTolerance));
    } else {
        // Here the slack points inward: a span from -0.5 to 0.5 gives floor(0.0001) = 0 and
        // floor(0.9999) = 0, just the one cell it covers.
        first = static_cast<int>(std::floor(low + 0.5f + CellTolerance));
        last = static_cast<int>(std::floor(high + 0.5f - CellTolerance));
    }
}

// What IsRectangle finds out about a rectangle.
struct RectangleShape {
    // The corners in index order, the first triangle in 0 to 2 and the second in 3 to 5;
    // SetUpRectangle relies on that order.
    glm::vec3 points[6];
    glm::vec3 low;
    glm::vec3 high;
    uint8_t axis = 0;
    bool facesPositive = false;
};

// Whether six indices make one axis-aligned rectangle of two triangles that
// share its diagonal; fills in its shape.
template <typename Geometry>
bool IsRectangle(const Geometry& geometry, size_t subMesh, size_t first, RectangleShape& shape) {
    glm::vec3(&points)[6] = shape.points;
    for (size_t k = 0; k < 6; ++k) {
        points[k] = geometry.Position(geometry.Index(subMesh, first + k));
    }
    glm::vec3& low = shape.low;
    glm::vec3& high = shape.high;
    low = points[0];
    high = low;
    for (size_t k = 1; k < 6; ++k) {
        low = glm::min(low, points[k]);
        high = glm::max(high, points[k]);
    }
    int axis = -1;
    for (int a = 0; a < 3; ++a) {
        // Exactly one axis must be flat. With none the triangles are slanted or do not share a
        // plane, and they are indexed as separate triangles.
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
    // The two axes that lie in the rectangle's plane: y and z for a normal along x, x and z for y,
    // x and y for z.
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
        // Corners are numbered 0 to 3: low u with high v is 2, high on both is 3. Opposite corners
        // are therefore 0 and 3, or 1 and 2.
        corner = (highU ? 1 : 0) | (highV ? 2 : 0);
        return true;
    };
    int corners[6];
    for (size_t k = 0; k < 6; ++k) {
        if (!cornerOf(points[k], corners[k])) {
            return false;
        }
    }
    // Each triangle uses three different corners; together they use all four
    // and share two opposite ones (the diagonal), so they tile the rectangle.
    int firstSet = 0;
    // Bit n is set when the triangle uses corner n. Corners 0, 1, 3 and 0, 3, 2 give 0b1011 and
    // 0b1101: three bits each, all four together.
    int secondSet = 0;
    for (int k = 0; k < 3; ++k) {
        firstSet |= 1 << corners[k];
        secondSet |= 1 << corners[k + 3];
    }
    const auto count = [](int set) { return __builtin_popcount(static_cast<unsigned>(set)); };
    if (count(firstSet) != 3 || count(secondSet) != 3 || (firstSet | secondSet) != 0xF) {
        return false;
    }
    // In that example the shared corners are 0b1001, a diagonal. Triangles that share a side
    // instead, such as 0b0011 for corners 0 and 1, overlap each other and leave part of the
    // rectangle open.
    const int shared = firstSet & secondSet;
    if (shared != 0b1001 && shared != 0b0110) {
        return false;
    }
    // Both triangles must face the same way.
    const auto facing = [&](size_t at) {
        // The cross product's component along the flat axis; its sign follows from the winding and
        // tells which way the front faces.
        const glm::vec3 n = glm::cross(points[at + 1] - points[at], points[at + 2] - points[at]);
        return n[axis];
    };
    const float one = facing(0);
    const float other = facing(3);
    if (one == 0.0f || (one > 0.0f) != (other > 0.0f)) {
        return false;
    }
    shape.axis = static_cast<uint8_t>(axis);
    shape.facesPositive = one > 0.0f;
    return true;
}

bool SameBits(const glm::vec3& one, const glm::vec3& other) {
    // Bit for bit, so that -0 and 0 (and any NaN) count as the floats they are.
    return std::bit_cast<uint32_t>(one.x) == std::bit_cast<uint32_t>(other.x) &&
           std::bit_cast<uint32_t>(one.y) == std::bit_cast<uint32_t>(other.y) &&
           std::bit_cast<uint32_t>(one.z) == std::bit_cast<uint32_t>(other.z);
}

// Records the shape, and where possible two of the first three corners that give the bounds alone,
// so MakeFace reads two positions instead of six. For corners (0,0), (1,0), (1,1) the pair 0 and 1
// misses the height, while 0 and 2 spans everything. If no pair fits, which can happen when
// corners differ within the tolerance, spannedByTwo is left as it was.
void SetUpRectangle(const RectangleShape& shape, MeshCollider::Primitive& primitive) {
    primitive.rectangle = 1;
    primitive.axis = shape.axis & 3u;
    primitive.facesPositive = shape.facesPositive ? 1 : 0;
    const glm::vec3(&corners)[6] = shape.points;
    // The two triangles share the rectangle's diagonal, two corners of the
    // first; taken only when they give the very bounds all six give.
    static constexpr uint8_t pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (const auto& pair : pairs) {
        const glm::vec3& one = corners[pair[0]];
        const glm::vec3& other = corners[pair[1]];
        if (SameBits(glm::min(one, other), shape.low) &&
            SameBits(glm::max(one, other), shape.high)) {
            primitive.spannedByTwo = 1;
            primitive.spanFirst = pair[0] & 7u;
            primitive.spanSecond = pair[1] & 7u;
            return;
        }
    }
}

}  // namespace

// Drops the index and gives its memory back. With indexed false, the next query builds it again.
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

// Counts in the index as last built; it does not refresh, so after Forget the answer is 0 until a
// query runs.
size_t MeshCollider::IndexedRectangleCount() const {
    return static_cast<size_t>(std::count_if(primitives.begin(), primitives.end(),
                                             [](const Primitive& p) { return p.rectangle != 0; }));
}

// Sums capacities, not sizes, because BuildIndex clears its lists without releasing their memory.
size_t MeshCollider::HeldBytes() const {
    return primitives.capacity() * sizeof(Primitive) + cellStart.capacity() * sizeof(uint32_t) +
           cellEntries.capacity() * sizeof(uint32_t) + stamps.capacity() * sizeof(QueryStamp);
}

template <typename Geometry>
inline void MeshCollider::Refresh(const Geometry& geometry) {
    // A change is recognised by the kind of storage, the revision and the two counts. Editing a
    // mesh in place without moving its revision or counts leaves the old grid in use.
    if (indexed && indexedCompact == Geometry::Compact && geometry.Revision() == indexedRevision &&
        geometry.VertexCount() == indexedVertices && geometry.TotalIndexCount() == indexedIndices) {
        return;
    }
    Reindex(geometry);
}

// Kept out of line: Refresh runs for every cell a ray passes, and should stay
// a few compares there.
template <typename Geometry>
[[gnu::noinline]] void MeshCollider::Reindex(const Geometry& geometry) {
    const size_t indexCount = geometry.TotalIndexCount();
    // Decoding once saves repeated work while building. The decoded positions are dropped at the
    // end of this block; queries decode the corners they need.
    if constexpr (Geometry::Compact) {
        std::vector<glm::vec3> positions;
        BuildIndex(DecodedGeometry(geometry.Mesh(), positions));
    } else {
        BuildIndex(geometry);
    }
    indexed = true;
    indexedCompact = Geometry::Compact;
    indexedRevision = geometry.Revision();
    indexedVertices = geometry.VertexCount();
    indexedIndices = indexCount;
}

// Works in three stages: the index list is cut into rectangles and triangles, the cell span of
// each face is measured, and the faces are then sorted into cells by counting. Cell p's faces end
// up as one run in cellEntries, with cellStart telling where each run begins.
template <typename Geometry>
void MeshCollider::BuildIndex(const Geometry& geometry) {
    primitives.clear();
    cellStart.clear();
    cellEntries.clear();
    singleList = false;
    // A primitive keeps its submesh in 16 bits, so submeshes past 65,535 are left out.
    for (size_t subMesh = 0; subMesh < geometry.SubMeshCount() && subMesh <= 0xFFFF; ++subMesh) {
        const size_t indexCount = geometry.IndexCount(subMesh);
        size_t at = 0;
        while (at + 2 < indexCount) {
            Primitive primitive;
            primitive.first = static_cast<uint32_t>(at);
            primitive.subMesh = static_cast<uint16_t>(subMesh);
            RectangleShape shape;
            // Two triangles in a row are first tried as a rectangle, which uses up six indices. If
            // that fails, only the first is taken and the scan moves on by three, so the second
            // can still pair with the one after it.
            if (at + 5 < indexCount && TriangleInRange(geometry, subMesh, at) &&
                TriangleInRange(geometry, subMesh, at + 3) &&
                IsRectangle(geometry, subMesh, at, shape)) {
                SetUpRectangle(shape, primitive);
                primitives.push_back(primitive);
                at += 6;
                continue;
            }
            if (TriangleInRange(geometry, subMesh, at)) {
                ColliderFace face;
                // The face is built only to see whether the corners make a triangle; one that does
                // not is never indexed.
                if (ColliderFace::MakeTriangle(geometry.Position(geometry.Index(subMesh, at)),
                                               geometry.Position(geometry.Index(subMesh, at + 1)),
                                               geometry.Position(geometry.Index(subMesh, at + 2)),
                                               this, face)) {
                    primitives.push_back(primitive);
                }
            }
            at += 3;
        }
    }
    // One mark for each face, with 0 meaning not yet taken. Query stamps must therefore not be 0,
    // or every face would look taken already.
    stamps.assign(primitives.size(), 0);
    lastStamp = 0;
    if (primitives.empty()) {
        // cellStart stays empty here, so queries must check for empty primitives before they look
        // up a cell.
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
        // With a zero origin the face is in mesh space, so the grid does not depend on where the
        // collider stands.
        const Bounds bounds = MakeFace(geometry, primitives[p], glm::vec3(0.0f)).GetBounds();
        // Checked before CellSpan, whose conversions to int need values in range. Leaving early is
        // fine because the single list below does not use the spans.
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
        // Both end cells count: cells -2 to 3 make 3 - (-2) + 1 = 6.
        extent[axis] = int64_t{gridHigh[axis]} - int64_t{gridLow[axis]} + 1;
    }
    // A grid of 200 by 200 by 60 would have 2,400,000 cells, over the limit of 2,097,152, so such
    // a mesh gets the single list. A few faces far apart can cause the same.
    if (!finite || extent[0] * extent[1] * extent[2] > MaxGridCells) {
        if (!finite) {
            Log::Warning("A mesh collider has faces out of range; they are checked one by one");
        }
        // Everything goes into slot 0, and queries that see singleList use that slot whatever cell
        // they are asked about. Answers stay the same, but each query looks at every face.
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
    // One more than there are cells, so that the run of a slot can be read as cellStart[slot] up
    // to cellStart[slot + 1], the last slot included.
    cellStart.assign(cells + 1, 0);
    // Both passes below must visit the same cells, or the runs would not fit their entries;
    // sharing this walk ensures it.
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
        // Counts are put one slot ahead, so that the running sum turns them into starting points.
        forEachCell(p, [&](size_t slot) { cellStart[slot + 1]++; });
    }
    for (size_t slot = 0; slot < cells; ++slot) {
        // Counts of 2, 0 and 3 are stored as 0, 2, 0, 3 and become 0, 2, 2, 5: slot 1 is empty and
        // slot 2 holds entries 2 to 4.
        cellStart[slot + 1] += cellStart[slot];
    }
    cellEntries.resize(cellStart[cells]);
    // A write position for each slot, copied so that cellStart itself keeps the starts.
    std::vector<uint32_t> fill(cellStart.begin(), cellStart.end() - 1);
    for (size_t p = 0; p < primitives.size(); ++p) {
        forEachCell(p, [&](size_t slot) { cellEntries[fill[slot]++] = static_cast<uint32_t>(p); });
    }
}

// Builds the face in world space from the corners in the mesh. The primitive's positions are only
// valid for the indices it was built from, which is why every query runs Refresh first.
template <typename Geometry>
ColliderFace MeshCollider::MakeFace(const Geometry& geometry, const Primitive& primitive,
                                    const glm::vec3& origin) const {
    const auto corner = [&](uint32_t k) {
        return geometry.Position(geometry.Index(primitive.subMesh, primitive.first + k));
    };
    if (primitive.rectangle != 0) {
        glm::vec3 low;
        glm::vec3 high;
        // SetUpRectangle has checked that these two corners give the same bits as all six, so both
        // branches produce the same face.
        if (primitive.spannedByTwo != 0) {
            const glm::vec3 one = corner(primitive.spanFirst);
            const glm::vec3 other = corner(primitive.spanSecond);
            low = glm::min(one, other);
            high = glm::max(one, other);
        } else {
            low = corner(0);
            high = low;
            for (uint32_t k = 1; k < 6; ++k) {
                const glm::vec3 p = corner(k);
                low = glm::min(low, p);
                high = glm::max(high, p);
            }
        }
        return ColliderFace::Rectangle(primitive.axis, primitive.facesPositive != 0, low + origin,
                                       high + origin, this);
    }
    ColliderFace face;
    ColliderFace::MakeTriangle(corner(0) + origin, corner(1) + origin, corner(2) + origin, this,
                               face);
    return face;
}

// True the first time a face is met under a stamp, false after that. Cells visited with the same
// stamp thus count as one query, and a new query needs a new stamp or it skips the faces already
// taken.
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

// The guard for CellSlot, which does no check of its own: a cell outside the grid could map to the
// slot of a different cell or past the end.
bool MeshCollider::CellInGrid(const glm::ivec3& cell) const {
    const glm::ivec3 local = cell - cellMin;
    return local.x >= 0 && local.y >= 0 && local.z >= 0 && local.x < cellCount.x &&
           local.y < cellCount.y && local.z < cellCount.z;
}

// Slots run along x first, then z, then y. In a grid of 4 by 2 by 3 cells (x, y, z), local cell
// (1, 1, 2) is 1 + 4 * (2 + 3 * 1) = 21.
size_t MeshCollider::CellSlot(const glm::ivec3& cell) const {
    const glm::ivec3 local = cell - cellMin;
    return static_cast<size_t>(local.x) +
           static_cast<size_t>(cellCount.x) *
               (static_cast<size_t>(local.z) +
                static_cast<size_t>(cellCount.z) * static_cast<size_t>(local.y));
}

// Takes the box into mesh space, limits it to the grid's cells, and appends the faces listed there
// whose own bounds meet the box.
template <typename Geometry>
void MeshCollider::GatherFacesOf(const Geometry& geometry, const glm::vec3& origin,
                                 const Bounds& bounds, QueryStamp stamp,
                                 std::vector<ColliderFace>& faces) {
    Refresh(geometry);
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
            // Adding 0.5 before rounding down gives the cell whose centre is nearest, matching
            // CellSpan.
            const float lowCell = std::floor(localLow[axis] + 0.5f);
            const float highCell = std::floor(localHigh[axis] + 0.5f);
            const float gridLow = static_cast<float>(cellMin[axis]);
            const float gridHigh = static_cast<float>(cellMin[axis] + cellCount[axis] - 1);
            // Compared as floats, before any conversion, so a huge or infinite box is cut to the
            // grid and one with NaN finds nothing. For grid cells 0 to 3, a box from -10.2 to 1.7
            // covers cells -10 to 2 and is cut to 0 to 2.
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
                    // A face is marked even if the bounds test then turns it down; the result
                    // would be no different from another cell.
                    if (!TakeStamp(p, stamp)) {
                        continue;
                    }
                    const ColliderFace face = MakeFace(geometry, primitives[p], origin);
                    // Sharing a cell with the box is only a rough match, so the exact bounds
                    // decide.
                    if (face.GetBounds().Intersects(bounds)) {
                        faces.push_back(face);
                    }
                }
            }
        }
    }
}

// Tests the faces listed in one cell. The cell is in the mesh's own coordinates, while the ray and
// the hit stay in world space.
template <typename Geometry>
bool MeshCollider::RaycastCellOf(const Geometry& geometry, const glm::vec3& origin,
                                 const glm::ivec3& localCell, const Ray& ray, float maxDistance,
                                 QueryStamp stamp, RaycastHit& hit) {
    Refresh(geometry);
    // A cell outside the grid has no faces, so a caller walking past the mesh may ask for it.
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
        const ColliderFace face = MakeFace(geometry, primitives[p], origin);
        // The call stands before the || so that it runs for every face; the other way round, the
        // first hit would keep nearer ones from being looked at.
        improved = TakeNearerHit(face, ray, maxDistance, this, hit) || improved;
    }
    return improved;
}

// Cuts the ray to the part inside the grid, then walks the cells along it until no later cell can
// hold a nearer hit.
template <typename Geometry>
bool MeshCollider::RaycastOf(const Geometry& geometry, const glm::vec3& origin, const Ray& ray,
                             float maxDistance, QueryStamp stamp, RaycastHit& hit) {
    Refresh(geometry);
    if (primitives.empty()) {
        return false;
    }
    if (singleList) {
        return RaycastCellOf(geometry, origin, glm::ivec3(0), ray, maxDistance, stamp, hit);
    }
    // Walk the mesh's own cells, starting where the ray enters its grid.
    const glm::vec3 gridLow = glm::vec3(cellMin) - 0.5f + origin;
    // Cells are centred on whole numbers, so the box is shifted by half a cell: cells 0 to 3 reach
    // from -0.5 to 3.5.
    const glm::vec3 gridHigh = glm::vec3(cellMin + cellCount) - 0.5f + origin;
    float enter = 0.0f;
    float leave = maxDistance;
    for (int axis = 0; axis < 3; ++axis) {
        const float d = ray.direction[axis];
        const float o = ray.origin[axis];
        // A ray parallel to these two planes never crosses them, and dividing by zero would give
        // no usable distance; it is either between them all along or misses.
        if (d == 0.0f) {
            if (o < gridLow[axis] || o > gridHigh[axis]) {
                return false;
            }
            continue;
        }
        float t0 = (gridLow[axis] - o) / d;
        float t1 = (gridHigh[axis] - o) / d;
        // A ray going down the axis meets the high plane first.
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        // The ray is inside the grid only while it is between all three pairs of planes, so the
        // latest entry and the earliest exit count.
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    // Also a miss when the grid lies behind the ray or past maxDistance, since enter began at 0
    // and leave at maxDistance.
    if (!(enter <= leave)) {
        return false;
    }
    // The walk begins half a unit early and ends half a unit late, so rounding at the border does
    // not lose a cell. Entering at 10 and leaving at 14, it starts at 9.5 and runs for 5, to 14.5;
    // cells outside the grid return at once.
    const float start = std::max(0.0f, enter - 0.5f);
    // Only the walk uses this moved ray. Faces are tested with the original one, so hit distances
    // still count from its origin.
    Ray local{ray.origin - origin + ray.direction * start, ray.direction};
    bool improved = false;
    for (CellWalk walk(local, leave - start + 0.5f); !walk.Done(); walk.Next()) {
        improved |= RaycastCellOf(geometry, origin, walk.Cell(), ray, maxDistance, stamp, hit);
        // A face can reach through several cells and be hit beyond this one, so a hit ends the
        // walk only once it lies within the cells already passed. The exit is measured from the
        // moved start, hence the added start. A nearer hit that the caller brought along stops the
        // walk too.
        if (hit.distance <= start + walk.Exit()) {
            break;
        }
    }
    return improved;
}

// The overloads from here on differ only in the adapter they choose. Both kinds of mesh share one
// index, so switching between them on the same collider rebuilds it each time.
void MeshCollider::GatherFaces(const Mesh& mesh, const glm::vec3& origin, const Bounds& bounds,
                               QueryStamp stamp, std::vector<ColliderFace>& faces) {
    GatherFacesOf(MeshGeometry(mesh), origin, bounds, stamp, faces);
}

void MeshCollider::GatherFaces(const ColliderMesh& mesh, const glm::vec3& origin,
                               const Bounds& bounds, QueryStamp stamp,
                               std::vector<ColliderFace>& faces) {
    GatherFacesOf(CompactGeometry(mesh), origin, bounds, stamp, faces);
}

// For callers that walk the cells themselves; they should keep one stamp for the whole ray, so
// that a face in several cells is tested once.
bool MeshCollider::RaycastCell(const Mesh& mesh, const glm::vec3& origin,
                               const glm::ivec3& localCell, const Ray& ray, float maxDistance,
                               QueryStamp stamp, RaycastHit& hit) {
    return RaycastCellOf(MeshGeometry(mesh), origin, localCell, ray, maxDistance, stamp, hit);
}

bool MeshCollider::RaycastCell(const ColliderMesh& mesh, const glm::vec3& origin,
                               const glm::ivec3& localCell, const Ray& ray, float maxDistance,
                               QueryStamp stamp, RaycastHit& hit) {
    return RaycastCellOf(CompactGeometry(mesh), origin, localCell, ray, maxDistance, stamp, hit);
}

// Returns true only when hit was replaced, so one hit can be carried through several colliders to
// find the nearest.
bool MeshCollider::Raycast(const Mesh& mesh, const glm::vec3& origin, const Ray& ray,
                           float maxDistance, QueryStamp stamp, RaycastHit& hit) {
    return RaycastOf(MeshGeometry(mesh), origin, ray, maxDistance, stamp, hit);
}

bool MeshCollider::Raycast(const ColliderMesh& mesh, const glm::vec3& origin, const Ray& ray,
                           float maxDistance, QueryStamp stamp, RaycastHit& hit) {
    return RaycastOf(CompactGeometry(mesh), origin, ray, maxDistance, stamp, hit);
}

}  // namespace Engine
