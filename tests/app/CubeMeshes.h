#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/MeshData.h"

namespace TestMeshes {

// Appends one block's six faces the way the chunk mesh builder lays them out:
// corners P0..P3 per face, UVs (0,0) (1,0) (1,1) (0,1), triangles (0,1,3)
// and (1,2,3), clockwise seen from outside in the left-handed world.
// Layers per face in the order Front, Back, Top, Bottom, Right, Left.
inline void AppendCube(Engine::Mesh& mesh, glm::vec3 centre, const float (&layers)[6],
                       size_t subMesh, float light = 1.0f) {
    const float h = 0.5f;
    const glm::vec3 c = centre;
    const glm::vec3 faces[6][4] = {
        // Front (+z)
        {{c.x - h, c.y - h, c.z + h},
         {c.x + h, c.y - h, c.z + h},
         {c.x + h, c.y + h, c.z + h},
         {c.x - h, c.y + h, c.z + h}},
        // Back (-z)
        {{c.x + h, c.y - h, c.z - h},
         {c.x - h, c.y - h, c.z - h},
         {c.x - h, c.y + h, c.z - h},
         {c.x + h, c.y + h, c.z - h}},
        // Top (+y)
        {{c.x - h, c.y + h, c.z + h},
         {c.x + h, c.y + h, c.z + h},
         {c.x + h, c.y + h, c.z - h},
         {c.x - h, c.y + h, c.z - h}},
        // Bottom (-y)
        {{c.x - h, c.y - h, c.z - h},
         {c.x + h, c.y - h, c.z - h},
         {c.x + h, c.y - h, c.z + h},
         {c.x - h, c.y - h, c.z + h}},
        // Right (+x)
        {{c.x + h, c.y - h, c.z + h},
         {c.x + h, c.y - h, c.z - h},
         {c.x + h, c.y + h, c.z - h},
         {c.x + h, c.y + h, c.z + h}},
        // Left (-x)
        {{c.x - h, c.y - h, c.z - h},
         {c.x - h, c.y - h, c.z + h},
         {c.x - h, c.y + h, c.z + h},
         {c.x - h, c.y + h, c.z - h}},
    };
    const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    if (mesh.subMeshes.size() <= subMesh) {
        mesh.subMeshes.resize(subMesh + 1);
    }
    for (int side = 0; side < 6; side++) {
        const auto& face = faces[side];
        const uint32_t f = static_cast<uint32_t>(mesh.positions.size());
        for (int k = 0; k < 4; k++) {
            mesh.positions.push_back(face[k]);
            mesh.uv0.push_back(glm::vec3(uvs[k], layers[side]));
            mesh.uv1.push_back(glm::vec2(light));
        }
        for (uint32_t k : {0u, 1u, 3u, 1u, 2u, 3u}) {
            mesh.subMeshes[subMesh].push_back(f + k);
        }
    }
}

inline void AppendCube(Engine::Mesh& mesh, glm::vec3 centre, float layer, size_t subMesh,
                       float light = 1.0f) {
    const float layers[6] = {layer, layer, layer, layer, layer, layer};
    AppendCube(mesh, centre, layers, subMesh, light);
}

// A flat square facing up at height y, for water surfaces.
inline void AppendTopQuad(Engine::Mesh& mesh, glm::vec3 minCorner, float size, float layer,
                          size_t subMesh) {
    if (mesh.subMeshes.size() <= subMesh) {
        mesh.subMeshes.resize(subMesh + 1);
    }
    const uint32_t f = static_cast<uint32_t>(mesh.positions.size());
    const glm::vec3 m = minCorner;
    const glm::vec3 corners[4] = {
        {m.x, m.y, m.z + size}, {m.x + size, m.y, m.z + size}, {m.x + size, m.y, m.z}, m};
    const glm::vec2 uvs[4] = {{0, 0}, {size, 0}, {size, size}, {0, size}};
    for (int k = 0; k < 4; k++) {
        mesh.positions.push_back(corners[k]);
        mesh.uv0.push_back(glm::vec3(uvs[k], layer));
        mesh.uv1.push_back(glm::vec2(1.0f));
    }
    for (uint32_t k : {0u, 1u, 3u, 1u, 2u, 3u}) {
        mesh.subMeshes[subMesh].push_back(f + k);
    }
}

}  // namespace TestMeshes
