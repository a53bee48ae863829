#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace Delvemark {

// The model of a block drawn from its own geometry instead of a cube. Model
// space has its origin at the bottom centre of the cell: x and z run
// -0.5...0.5, y 0...1 (a model may reach past the cell, e.g. a door or a
// fence railing). The model's front looks towards +z; the mesh builder turns
// it by the block's stored direction.
struct CustomMeshData {
    std::vector<glm::vec3> customMeshVertices;
    // (u, v, texture layer) per vertex.
    std::vector<glm::vec3> customMeshUVs;
    // Triangle index triples into customMeshVertices, clockwise from outside.
    std::vector<int32_t> customMeshFaces;
    // How far the index base advances after the model is appended.
    int32_t customMeshVerticeCount = 0;
    // Take the layer from the block's first texture instead of the UVs' third
    // component.
    bool ignoreUVData = false;

    bool Empty() const { return customMeshVertices.empty(); }
};

}  // namespace Delvemark
