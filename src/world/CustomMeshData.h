#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace Delvemark {

// The model of a customMesh block type; origin at the bottom centre of the cell.
struct CustomMeshData {
    std::vector<glm::vec3> customMeshVertices;
    std::vector<glm::vec3> customMeshUVs;  // u, v, texture layer
    std::vector<int32_t> customMeshFaces;
    int32_t customMeshVerticeCount = 0;
    // Take the layer from the block's first texture instead of the UVs' third component.
    bool ignoreUVData = false;
};

}  // namespace Delvemark
