// Player-placed water: a sloped surface from the recorded heights of the
// cell and its eight neighbours, and fall faces where it pours over an edge.
#include <algorithm>

#include "meshing/ChunkMeshCreator.h"
#include "world/Block.h"
#include "world/Chunk.h"

namespace Delvemark {
namespace {

// The lowest of the four cells meeting at a corner sets its height, kept within 0.01 to 1. Heights
// 0.8, 0.6, 0.7 and 0.8 give 0.6, while one dry cell (0) among them pulls the corner down to 0.01,
// so the surface slopes to the floor at the edge of a pool.
float Corner(float a, float b, float c, float d) {
    return std::clamp(std::min(std::min(a, b), std::min(c, d)), 0.01f, 1.0f);
}

}  // namespace

// Takes chunk-local coordinates and looks the height up by world index. Without a water service
// every height is 0, which flattens the surface to the 0.01 minimum and rules out fall faces.
float ChunkMeshCreator::WaterHeightAt(int32_t x, int32_t y, int32_t z) const {
    if (services.water == nullptr) {
        return 0.0f;
    }
    const Index world(x + current->indexX, y + current->indexY, z + current->indexZ);
    return static_cast<float>(services.water->GetWaterHeight(world));
}

void ChunkMeshCreator::CreateWaterBlock2(const Block& block, int32_t x, int32_t y, int32_t z) {
    // H[dx + 1][dz + 1]: heights of player-placed water around the cell.
    float h[3][3] = {};
    for (int32_t dx = -1; dx <= 1; dx++) {
        for (int32_t dz = -1; dz <= 1; dz++) {
            if (TypeAt(x + dx, y, z + dz) == BlockType::PlayerPlacedWater) {
                h[dx + 1][dz + 1] = WaterHeightAt(x + dx, y, z + dz);
            }
        }
    }
    const auto H = [&h](int32_t dx, int32_t dz) { return h[dx + 1][dz + 1]; };
    // A neighbouring cell picks the same four cells for a shared corner: this cell's frontRight is
    // the frontLeft of the cell at x + 1. Both get one height, so the surfaces meet without a
    // crack.
    const float frontLeft = Corner(H(-1, 1), H(0, 1), H(-1, 0), H(0, 0));
    const float frontRight = Corner(H(0, 1), H(1, 1), H(0, 0), H(1, 0));
    const float backLeft = Corner(H(-1, 0), H(0, 0), H(-1, -1), H(0, -1));
    const float backRight = Corner(H(0, 0), H(1, 0), H(0, -1), H(1, -1));

    const float fx = static_cast<float>(x);
    const float fz = static_cast<float>(z);
    // Cells are centred on whole coordinates, so this is the cell's floor: for y = 10 it is 9.5,
    // and a corner of 0.6 lies at 10.1.
    const float b = static_cast<float>(y) - 0.5f;
    if (TypeAt(x, y + 1, z) != BlockType::PlayerPlacedWater &&
        CheckAdjacent(x, y, z, Direction::Top, Transparency::Transparent)) {
        verticeList.emplace_back(fx - 0.5f, b + frontLeft, fz + 0.5f);
        verticeList.emplace_back(fx + 0.5f, b + frontRight, fz + 0.5f);
        verticeList.emplace_back(fx + 0.5f, b + backRight, fz - 0.5f);
        verticeList.emplace_back(fx - 0.5f, b + backLeft, fz - 0.5f);
        verticeList.emplace_back(fx, b + (frontLeft + frontRight + backRight + backLeft) / 4.0f,
                                 fz);
        AddColliderAndUVSFourTriangles(block, ColliderType::Cube, Direction::Top);
    }

    // Just above the floor of the cell below. The zero neighbour that a fall needs also lowers
    // both top corners to 0.01, so for y = 10 the face runs from 9.51 down to 8.51.
    const float f = static_cast<float>(y) - 1.49f;
    struct Fall {
        Direction side;
        int32_t dx, dz;
        glm::vec3 p0, p1, p2, p3;
    };
    const Fall falls[4] = {
        {Direction::Front,
         0,
         1,
         {fx - 0.5f, f, fz + 0.51f},
         {fx + 0.5f, f, fz + 0.51f},
         {fx + 0.5f, b + frontRight, fz + 0.5f},
         {fx - 0.5f, b + frontLeft, fz + 0.5f}},
        {Direction::Back,
         0,
         -1,
         {fx + 0.5f, f, fz - 0.51f},
         {fx - 0.5f, f, fz - 0.51f},
         {fx - 0.5f, b + backLeft, fz - 0.5f},
         {fx + 0.5f, b + backRight, fz - 0.5f}},
        {Direction::Left,
         -1,
         0,
         {fx - 0.51f, f, fz - 0.5f},
         {fx - 0.51f, f, fz + 0.5f},
         {fx - 0.5f, b + frontLeft, fz + 0.5f},
         {fx - 0.5f, b + backLeft, fz - 0.5f}},
        {Direction::Right,
         1,
         0,
         {fx + 0.51f, f, fz + 0.5f},
         {fx + 0.51f, f, fz - 0.5f},
         {fx + 0.5f, b + backRight, fz - 0.5f},
         {fx + 0.5f, b + frontRight, fz + 0.5f}},
    };
    for (const Fall& fall : falls) {
        if (H(fall.dx, fall.dz) != 0.0f) {
            continue;
        }
        // Water pours over only if the cell diagonally below already has a recorded height above
        // zero.
        if (!(WaterHeightAt(x + fall.dx, y - 1, z + fall.dz) > 0.0f)) {
            continue;
        }
        // The face hangs beside the cell below, so visibility is tested from y - 1.
        if (!CheckAdjacent(x, y - 1, z, fall.side, Transparency::Transparent)) {
            continue;
        }
        verticeList.push_back(fall.p0);
        verticeList.push_back(fall.p1);
        verticeList.push_back(fall.p2);
        verticeList.push_back(fall.p3);
        AddColliderAndUVS(block, ColliderType::Cube, fall.side);
    }
}

}  // namespace Delvemark
