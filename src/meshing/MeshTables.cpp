/*
 * Holds the constant cube geometry and picks which texture side each vertical face of a cube block
 * shows. The tables depend on each other's order: the indices address the vertices four to a side,
 * and the corner rows are looked up by direction. Nothing here changes at run time.
 */
#include "meshing/MeshTables.h"

namespace Delvemark {

// Corners are repeated per side, 24 instead of 8, so that each side can have its own normals and
// UVs.
const std::array<glm::vec3, 24> MeshTables::cubeVertices = {{
    // +z
    {0.5f, 0.5f, 0.5f},
    {-0.5f, 0.5f, 0.5f},
    {-0.5f, -0.5f, 0.5f},
    {0.5f, -0.5f, 0.5f},
    // -z
    {-0.5f, 0.5f, -0.5f},
    {0.5f, 0.5f, -0.5f},
    {0.5f, -0.5f, -0.5f},
    {-0.5f, -0.5f, -0.5f},
    // +y
    {-0.5f, 0.5f, 0.5f},
    {0.5f, 0.5f, 0.5f},
    {0.5f, 0.5f, -0.5f},
    {-0.5f, 0.5f, -0.5f},
    // -y
    {-0.5f, -0.5f, -0.5f},
    {0.5f, -0.5f, -0.5f},
    {0.5f, -0.5f, 0.5f},
    {-0.5f, -0.5f, 0.5f},
    // -x
    {-0.5f, 0.5f, 0.5f},
    {-0.5f, 0.5f, -0.5f},
    {-0.5f, -0.5f, -0.5f},
    {-0.5f, -0.5f, 0.5f},
    // +x
    {0.5f, 0.5f, -0.5f},
    {0.5f, 0.5f, 0.5f},
    {0.5f, -0.5f, 0.5f},
    {0.5f, -0.5f, -0.5f},
}};

// For side s = 2 (+y) the triples are 8, 9, 11 and 9, 10, 11. For each triple (a, b, c), cross(b -
// a, c - a) points out of the cube; swapping two indices would turn that triangle inside out.
const std::array<int32_t, 36> MeshTables::cubeFaces = {{
    0,  1,  3,  1,  2,  3,  4,  5,  7,  5,  6,  7,  8,  9,  11, 9,  10, 11,
    12, 13, 15, 13, 14, 15, 16, 17, 19, 17, 18, 19, 20, 21, 23, 21, 22, 23,
}};

// Rows follow the numeric order of Direction, not the side order of cubeVertices. The four
// vertical rows start with their two bottom corners, whereas cubeVertices starts those sides at
// the top, so corners cannot be exchanged between the tables by position.
const std::array<std::array<glm::vec3, 4>, 6> MeshTables::faceCorners = {{
    // Top (+y)
    {{{-0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}}},
    // Bottom (-y)
    {{{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}}},
    // Right (+x)
    {{{0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}},
    // Left (-x)
    {{{-0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, -0.5f}}},
    // Front (+z)
    {{{-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}}},
    // Back (-z)
    {{{0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}}},
}};

// Results are listed as +z, -z, +x, -x. For a stored Right the third entry is Front, so the +x
// face carries the Front texture and the -x face Back.
MeshTables::VerticalSides MeshTables::TextureSides(int32_t storedDirection) {
    switch (static_cast<Direction>(storedDirection)) {
        case Direction::Right:
            return {Direction::Right, Direction::Left, Direction::Front, Direction::Back};
        case Direction::Left:
            return {Direction::Left, Direction::Right, Direction::Back, Direction::Front};
        case Direction::Back:
            return {Direction::Back, Direction::Front, Direction::Left, Direction::Right};
        default:
            // Front, Top, Bottom and every upside-down placement.
            return {Direction::Front, Direction::Back, Direction::Right, Direction::Left};
    }
}

}  // namespace Delvemark
