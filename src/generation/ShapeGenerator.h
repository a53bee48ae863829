#pragma once

#include <cstdint>
#include <vector>

#include "framework/Random.h"
#include "generation/BlockWriter.h"

namespace Delvemark::Generators {

// Layer widths of a custom crown, top layer first.
struct ShapeData {
    std::vector<int32_t> data;
};

// Solid shapes written block by block around a chunk-local point; tree crowns
// are made of them. Blocks outside the chunk go to its neighbours.
class ShapeGenerator {
public:
    enum class Type : int32_t {
        Sphere = 0,
        Cube = 1,
        Pyramid = 2,
        ThinPyramid = 3,
        CustomShape = 4,
        Last = 5,
    };

    // Offsets from -radius (truncated) while below radius on each axis; a
    // cell is written where a^2 + b^2 + c^2 < radius^2 truncated.
    static void GenerateSphere(int32_t x, int32_t y, int32_t z, float radius, BlockWriter& chunk,
                               BlockType block, bool overwriteExistingBlocks);
    // Offsets -length ... length - 1 on all three axes.
    static void GenerateCube(int32_t x, int32_t y, int32_t z, int32_t length, BlockWriter& chunk,
                             BlockType block, bool overwriteExistingBlocks);
    // Apex at y; layer i (at y - i) covers -i ... i.
    static void GeneratePyramid(int32_t x, int32_t y, int32_t z, int32_t length, bool stripCorners,
                                BlockWriter& chunk, BlockType block, bool overwriteExistingBlocks);
    // Top at y; layer i has the half-width (i + 1) / length * widthAtBottom / 2.
    static void GenerateThinPyramid(int32_t x, int32_t y, int32_t z, int32_t length,
                                    int32_t widthAtBottom, bool stripCorners, BlockWriter& chunk,
                                    BlockType block, bool overwriteExistingBlocks);
    // Layer i (at y - i) has width instructions[i].
    static void GenerateCustomShape(int32_t x, int32_t y, int32_t z,
                                    const std::vector<int32_t>& instructions, bool stripCorners,
                                    BlockWriter& chunk, BlockType block, BlockType alternateBlock,
                                    float alternateBlockChance, bool overwriteExistingBlocks,
                                    BrennixFramework::Random& random);
};

}  // namespace Delvemark::Generators
