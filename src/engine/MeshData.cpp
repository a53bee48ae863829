/*
 * Derives a mesh's normals, tangents and uniform light from its positions, texture coordinates and
 * triangle lists, and manages the storage of those vectors. Positions and indices have to be
 * filled in first, and normals come before tangents, which are made perpendicular to them. Methods
 * that alter the content end in MarkChanged so that observers see a new revision, whereas
 * TakenByBackEnd frees the vectors without one. Triangles that name a vertex past the end are
 * skipped.
 */
#include "engine/MeshData.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace Engine {
namespace {

bool IsFinite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Any unit vector perpendicular to the normal; used where the texture
// coordinates give no direction.
glm::vec3 PerpendicularTo(const glm::vec3& normal) {
    // The x axis serves unless the normal nearly lies along it, where the projection below would
    // shrink towards zero. The normal must have unit length for that projection to be right.
    const glm::vec3 axis = std::fabs(normal.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    return glm::normalize(axis - normal * glm::dot(normal, axis));
}

// Checks the index values only; the caller's loop guarantees that i + 2 is inside the list.
bool ValidTriangle(const std::vector<uint32_t>& indices, size_t i, size_t vertexCount) {
    return indices[i] < vertexCount && indices[i + 1] < vertexCount && indices[i + 2] < vertexCount;
}

}  // namespace

size_t Mesh::IndexCount() const {
    size_t count = 0;
    for (const auto& list : subMeshes) {
        count += list.size();
    }
    return count;
}

// The vectors keep their capacity, so refilling the mesh to a similar size need not allocate
// again.
void Mesh::Clear() {
    positions.clear();
    normals.clear();
    tangents.clear();
    uv0.clear();
    uv1.clear();
    colors.clear();
    for (auto& list : subMeshes) {
        list.clear();
    }
    MarkChanged();
}

size_t Mesh::HeldBytes() const {
    size_t bytes = positions.capacity() * sizeof(glm::vec3) +
                   normals.capacity() * sizeof(glm::vec3) +
                   tangents.capacity() * sizeof(glm::vec4) + uv0.capacity() * sizeof(glm::vec3) +
                   uv1.capacity() * sizeof(glm::vec2) + colors.capacity() * sizeof(glm::vec4) +
                   subMeshes.capacity() * sizeof(std::vector<uint32_t>);
    for (const auto& list : subMeshes) {
        bytes += list.capacity() * sizeof(uint32_t);
    }
    return bytes;
}

void Mesh::TakenByBackEnd() {
    // A repeated call does nothing. The revision must not move here, or an observer would upload
    // the emptied vectors over its good copy.
    if (keepData || dataReleased) {
        return;
    }
    // Swapped out, not cleared: clear keeps the storage.
    std::vector<glm::vec3>().swap(positions);
    std::vector<glm::vec3>().swap(normals);
    std::vector<glm::vec4>().swap(tangents);
    std::vector<glm::vec3>().swap(uv0);
    std::vector<glm::vec2>().swap(uv1);
    std::vector<glm::vec4>().swap(colors);
    for (auto& list : subMeshes) {
        std::vector<uint32_t>().swap(list);
    }
    dataReleased = true;
}

void Mesh::SetSubMeshCount(size_t count) {
    // Shrinking drops the last lists with their triangles; growing appends empty ones.
    subMeshes.resize(count);
    MarkChanged();
}

// The cross product is twice the triangle's area long: legs of 1 and 1 at a right angle add a
// vector of length 1, legs of 2 and 2 one of length 4.
void Mesh::RecalculateNormals() {
    const size_t vertexCount = positions.size();
    normals.assign(vertexCount, glm::vec3(0.0f));
    for (const auto& indices : subMeshes) {
        // One or two leftover indices are ignored. Adding to i, rather than subtracting from the
        // unsigned size, avoids wrapping on an empty list.
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            if (!ValidTriangle(indices, i, vertexCount)) {
                continue;
            }
            const glm::vec3& a = positions[indices[i]];
            const glm::vec3& b = positions[indices[i + 1]];
            const glm::vec3& c = positions[indices[i + 2]];
            // Not normalised: larger triangles weigh more.
            const glm::vec3 faceNormal = glm::cross(b - a, c - a);
            normals[indices[i]] += faceNormal;
            normals[indices[i + 1]] += faceNormal;
            normals[indices[i + 2]] += faceNormal;
        }
    }
    for (auto& normal : normals) {
        const float length = glm::length(normal);
        // The sum is also near zero when opposing faces cancel out, and dividing by it would give
        // NaN or noise.
        normal = (length > 1e-12f && std::isfinite(length)) ? normal / length : glm::vec3(0, 1, 0);
    }
    MarkChanged();
}

void Mesh::RecalculateTangents() {
    std::vector<glm::vec3> firstAccumulator;
    std::vector<glm::vec3> secondAccumulator;
    RecalculateTangents(firstAccumulator, secondAccumulator);
}

// The first buffer sums the directions of growing u, the second those of growing v. Their previous
// contents are overwritten.
void Mesh::RecalculateTangents(std::vector<glm::vec3>& firstAccumulator,
                               std::vector<glm::vec3>& secondAccumulator) {
    const size_t vertexCount = positions.size();
    if (normals.size() != vertexCount) {
        // This replaces a normal channel of the wrong length and bumps the revision once more than
        // the final MarkChanged.
        RecalculateNormals();
    }
    firstAccumulator.assign(vertexCount, glm::vec3(0.0f));
    secondAccumulator.assign(vertexCount, glm::vec3(0.0f));
    // Without one texture coordinate per vertex both sums stay zero, and each vertex takes the
    // perpendicular fallback below.
    const bool hasUVs = uv0.size() == vertexCount;
    for (const auto& indices : subMeshes) {
        if (!hasUVs) {
            break;
        }
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            if (!ValidTriangle(indices, i, vertexCount)) {
                continue;
            }
            const uint32_t i1 = indices[i];
            const uint32_t i2 = indices[i + 1];
            const uint32_t i3 = indices[i + 2];
            const glm::vec3 x1 = positions[i2] - positions[i1];
            const glm::vec3 x2 = positions[i3] - positions[i1];
            const float s1 = uv0[i2].x - uv0[i1].x;
            const float s2 = uv0[i3].x - uv0[i1].x;
            const float t1 = uv0[i2].y - uv0[i1].y;
            const float t2 = uv0[i3].y - uv0[i1].y;
            // Each edge equals its u change times sdir plus its v change times tdir; this is the
            // determinant of that two-by-two system. With s1 = t2 = 0.5 and s2 = t1 = 0 it is
            // 0.25, so sdir = x1 * 0.5 * 4, twice the first edge.
            const float determinant = s1 * t2 - s2 * t1;
            // Texture coordinates that collapse to a line or a point give no
            // direction; 1/determinant would be infinite.
            if (!std::isfinite(determinant) || std::fabs(determinant) < 1e-12f) {
                continue;
            }
            const float r = 1.0f / determinant;
            const glm::vec3 sdir = (x1 * t2 - x2 * t1) * r;
            const glm::vec3 tdir = (x2 * s1 - x1 * s2) * r;
            // One infinite or NaN direction would spoil the sums of vertices shared with good
            // triangles.
            if (!IsFinite(sdir) || !IsFinite(tdir)) {
                continue;
            }
            firstAccumulator[i1] += sdir;
            firstAccumulator[i2] += sdir;
            firstAccumulator[i3] += sdir;
            secondAccumulator[i1] += tdir;
            secondAccumulator[i2] += tdir;
            secondAccumulator[i3] += tdir;
        }
    }
    tangents.resize(vertexCount);
    for (size_t v = 0; v < vertexCount; v++) {
        // Normals may have been written directly by other code, so their length is not relied on.
        const float normalLength = glm::length(normals[v]);
        const glm::vec3 n = (normalLength > 1e-6f && std::isfinite(normalLength))
                                ? normals[v] / normalLength
                                : glm::vec3(0, 1, 0);
        const glm::vec3& t = firstAccumulator[v];
        // Removes the part along the normal: n = (0, 1, 0) and t = (2, 1, 0) leave (2, 0, 0),
        // normalised to (1, 0, 0).
        glm::vec3 orthogonal = t - n * glm::dot(n, t);
        const float length = glm::length(orthogonal);
        if (length > 1e-6f && std::isfinite(length)) {
            orthogonal /= length;
        } else {
            orthogonal = PerpendicularTo(n);
        }
        // The sign tells whether cross(n, tangent) follows growing v or, as with mirrored texture
        // coordinates, opposes it. A zero sum gives +1.
        const float w =
            glm::dot(glm::cross(n, orthogonal), secondAccumulator[v]) < 0.0f ? -1.0f : 1.0f;
        tangents[v] = glm::vec4(orthogonal, w);
    }
    MarkChanged();
}

void Mesh::SetUniformLight(glm::vec2 light) {
    // Sized from the current positions, so call it again after the vertex count changes.
    uv1.assign(positions.size(), light);
    MarkChanged();
}

}  // namespace Engine
