#pragma once

#include <array>
#include <cstdint>

#include <glm/vec3.hpp>

#include "world/Direction.h"

namespace Delvemark {

// Fixed geometry shared by the chunk mesh builder and the block renderer.
// All tables are constants built before main, so any thread may read them.
struct MeshTables {
    // A unit cube centred on the origin, four vertices per side in the order
    // +z, -z, +y, -y, -x, +x; each side's triangles are (4s, 4s+1, 4s+3) and
    // (4s+1, 4s+2, 4s+3).
    static const std::array<glm::vec3, 24> cubeVertices;
    static const std::array<int32_t, 36> cubeFaces;

    // The four corners of one side of the cell around the origin, in the
    // order the mesh builder appends them (P0...P3), indexed by Direction.
    static const std::array<std::array<glm::vec3, 4>, 6> faceCorners;

    // Which texture side each vertical face of a cube block shows, given the
    // block's stored direction: its Front texture looks towards the world
    // side the direction names.
    struct VerticalSides {
        Direction front;  // the face towards +z
        Direction back;   // -z
        Direction right;  // +x
        Direction left;   // -x
    };
    static VerticalSides TextureSides(int32_t storedDirection);
};

}  // namespace Delvemark
