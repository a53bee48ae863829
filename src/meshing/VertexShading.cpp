/*
 * Builds up normals and tangents as a list of runs that together cover the mesh's vertices from 0
 * to `shaded` without gaps. Clear starts a mesh; after that each stretch of new vertices becomes
 * either a reference to a ready-made result or a group computed here on a small scratch mesh.
 * WriteTo then joins the runs in order. Vertices must therefore be appended and shaded in the same
 * order, and a known result must stay alive until WriteTo has read it.
 */
#include "meshing/VertexShading.h"

#include <algorithm>

namespace Delvemark {

// Emptying the lists keeps their capacity for the next mesh. The scratch mesh needs no reset,
// because ShadeGroup refills its inputs each time.
void VertexShading::Clear(size_t indexLists) {
    shaded = 0;
    runs.clear();
    groupNormals.clear();
    groupTangents.clear();
    caughtUpIndices.assign(indexLists, 0);
}

size_t VertexShading::HeldBytes() const {
    return runs.capacity() * sizeof(Run) + groupNormals.capacity() * sizeof(glm::vec3) +
           groupTangents.capacity() * sizeof(glm::vec4) +
           caughtUpIndices.capacity() * sizeof(size_t) + group.HeldBytes() +
           (firstScratch.capacity() + secondScratch.capacity()) * sizeof(glm::vec3);
}

namespace {

// clear() would keep the allocation, so the list is swapped with an empty temporary that takes the
// memory with it.
template <typename T>
void FreeIfLonger(std::vector<T>& list, size_t keepLimit) {
    if (list.capacity() > keepLimit) {
        std::vector<T>().swap(list);
    }
}

}  // namespace

// The limit counts entries, not bytes: at 1000, groupNormals may keep 12,000 bytes and
// groupTangents 16,000. The scratch mesh is measured as a whole against the size of that many
// vec3s. caughtUpIndices is left alone, as it has just one entry per index list.
void VertexShading::TrimLists(size_t keepLimit) {
    FreeIfLonger(runs, keepLimit);
    FreeIfLonger(groupNormals, keepLimit);
    FreeIfLonger(groupTangents, keepLimit);
    FreeIfLonger(firstScratch, keepLimit);
    FreeIfLonger(secondScratch, keepLimit);
    if (group.HeldBytes() > keepLimit * sizeof(glm::vec3)) {
        group = Engine::Mesh{};
    }
}

// Called through CatchUp only when there are unshaded vertices, so the group is never empty.
void VertexShading::ShadeGroup(const std::vector<glm::vec3>& positions,
                               const std::vector<glm::vec3>* uvs,
                               std::span<const std::vector<uint32_t>> indexLists) {
    if (caughtUpIndices.size() < indexLists.size()) {
        caughtUpIndices.resize(indexLists.size(), 0);
    }
    const size_t start = shaded;
    const size_t end = positions.size();
    group.positions.assign(positions.begin() + static_cast<std::ptrdiff_t>(start), positions.end());
    group.uv0.clear();
    // UVs are used only if they reach the last position; otherwise the scratch mesh keeps an empty
    // UV list.
    if (withTangents && uvs != nullptr && uvs->size() >= end) {
        group.uv0.assign(uvs->begin() + static_cast<std::ptrdiff_t>(start),
                         uvs->begin() + static_cast<std::ptrdiff_t>(end));
    }
    group.subMeshes.resize(1);
    std::vector<uint32_t>& triangles = group.subMeshes[0];
    triangles.clear();
    // Earlier groups' triangles use only earlier vertices; this group's use
    // only its own.
    const auto first = static_cast<uint32_t>(start);
    for (size_t i = 0; i < indexLists.size(); i++) {
        const std::vector<uint32_t>& list = indexLists[i];
        size_t k = caughtUpIndices[i];
        // Only whole triples are consumed. With 8 indices and k = 0, two triangles are read and k
        // stops at 6, so the last two indices wait for the next call.
        for (; k + 2 < list.size(); k += 3) {
            // Triangles of known faces are still in the lists, since AddKnown does not advance
            // caughtUpIndices. Their indices lie below `first`, so they are passed over here. Kept
            // ones are rebased: with first = 100, the triple 100, 101, 103 becomes 0, 1, 3.
            if (list[k] >= first && list[k + 1] >= first && list[k + 2] >= first) {
                triangles.insert(triangles.end(),
                                 {list[k] - first, list[k + 1] - first, list[k + 2] - first});
            }
        }
        caughtUpIndices[i] = k;
    }
    group.RecalculateNormals();
    // The offset must be taken before the normals are appended. It serves both group lists, which
    // works because they grow by the same number of entries per group.
    runs.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(end - start), nullptr,
                    static_cast<uint32_t>(groupNormals.size())});
    groupNormals.insert(groupNormals.end(), group.normals.begin(), group.normals.end());
    if (withTangents) {
        group.RecalculateTangents(firstScratch, secondScratch);
        groupTangents.insert(groupTangents.end(), group.tangents.begin(), group.tangents.end());
    }
    shaded = end;
}

bool VertexShading::WriteTo(size_t vertexCount, std::vector<glm::vec3>& normals,
                            std::vector<glm::vec4>* tangents) const {
    // Checked before either output is touched, so a failed call leaves the caller's lists as they
    // were.
    if (shaded != vertexCount || (tangents != nullptr && !withTangents)) {
        return false;
    }
    normals.clear();
    normals.reserve(vertexCount);
    if (tangents != nullptr) {
        tangents->clear();
        tangents->reserve(vertexCount);
    }
    // Appending run after run puts each result at its vertex's index, because the runs are stored
    // in vertex order.
    for (const Run& run : runs) {
        if (run.known != nullptr) {
            normals.insert(normals.end(), run.known->normals.begin(), run.known->normals.end());
            if (tangents != nullptr) {
                tangents->insert(tangents->end(), run.known->tangents.begin(),
                                 run.known->tangents.end());
            }
            continue;
        }
        const auto from = static_cast<std::ptrdiff_t>(run.groupOffset);
        const auto to = from + static_cast<std::ptrdiff_t>(run.count);
        normals.insert(normals.end(), groupNormals.begin() + from, groupNormals.begin() + to);
        if (tangents != nullptr) {
            tangents->insert(tangents->end(), groupTangents.begin() + from,
                             groupTangents.begin() + to);
        }
    }
    return true;
}

// Uses a throwaway mesh and no state of any VertexShading. The copies fill fixed arrays of four,
// which matches the four corners.
VertexShading::Known VertexShading::WorkOut(const std::array<glm::vec3, 4>& corners,
                                            const std::array<glm::vec3, 4>& uvs,
                                            const std::array<uint32_t, 6>& triangles) {
    Engine::Mesh quad;
    quad.positions.assign(corners.begin(), corners.end());
    quad.uv0.assign(uvs.begin(), uvs.end());
    quad.subMeshes.emplace_back(triangles.begin(), triangles.end());
    quad.RecalculateNormals();
    quad.RecalculateTangents();
    Known known;
    std::copy(quad.normals.begin(), quad.normals.end(), known.normals.begin());
    std::copy(quad.tangents.begin(), quad.tangents.end(), known.tangents.begin());
    return known;
}

}  // namespace Delvemark
