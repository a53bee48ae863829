#pragma once

#include <cstdint>
#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "world/CustomMeshData.h"

namespace Engine {
class Mesh;
}

namespace Delvemark {

// Builds block models from boxes and quads. Texture coordinates come from the
// positions, so a 2/16-wide stick samples the middle two pixel columns of a
// 16 x 16 texture and parts of one model line up on the texture grid.
class ModelBuilder {
public:
    // Sides of a box, as bits.
    enum Side : uint32_t {
        SideTop = 1u << 0,
        SideBottom = 1u << 1,
        SideRight = 1u << 2,  // +x
        SideLeft = 1u << 3,   // -x
        SideFront = 1u << 4,  // +z
        SideBack = 1u << 5,   // -z
        AllSides = 63u,
    };

    // An axis-aligned box between two corners, in model space. `vScale`
    // stretches the side faces' v (a two-block door spans its texture once).
    ModelBuilder& AddBox(glm::vec3 minimum, glm::vec3 maximum, uint32_t sides = AllSides,
                         float layer = 0.0f, float vScale = 1.0f);
    // A quad from its corners as seen from its front: bottom-left,
    // bottom-right, top-right, top-left; wound clockwise for that side.
    ModelBuilder& AddQuad(glm::vec3 bottomLeft, glm::vec3 bottomRight, glm::vec3 topRight,
                          glm::vec3 topLeft, glm::vec2 uvMin = {0, 0}, glm::vec2 uvMax = {1, 1},
                          float layer = 0.0f);
    // The same quad plus its mirror image facing the other way, for thin
    // parts seen from both sides (plants, ladders, rails).
    ModelBuilder& AddDoubleSidedQuad(glm::vec3 bottomLeft, glm::vec3 bottomRight,
                                     glm::vec3 topRight, glm::vec3 topLeft,
                                     glm::vec2 uvMin = {0, 0}, glm::vec2 uvMax = {1, 1},
                                     float layer = 0.0f);
    // Two double-sided quads crossing diagonally through the cell.
    ModelBuilder& AddCrossedQuads(float height = 1.0f, float inset = 0.0f);

    ModelBuilder& IgnoreUVData(bool ignore);
    CustomMeshData Finish();

    // A finished model as an engine mesh of its own (creatures, the objects
    // blocks carry): every face on the first of `materialCount` sub-meshes,
    // lit evenly by `light` (sky, block) since no chunk lights it.
    static std::shared_ptr<Engine::Mesh> ToMesh(const CustomMeshData& model, size_t materialCount,
                                                glm::vec2 light);

private:
    CustomMeshData data;
};

}  // namespace Delvemark
