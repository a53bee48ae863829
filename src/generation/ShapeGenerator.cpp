#include "generation/ShapeGenerator.h"

#include <cmath>
#include <cstdlib>

#include "framework/BrenMaths.h"

using BrennixFramework::BrenMaths;

namespace Delvemark::Generators {

namespace {

// One square layer at height y covering offsets -extent ... extent, dx outer
// and dz inner (the order in which a crown's cells draw their alternative
// blocks); with stripCorners only the cells with |dx| + |dz| < 1.3 * extent.
// The limit is 1.3f times the extent in float; for every extent below 1000
// it keeps exactly the cells below 13/10 of the extent, so the float
// rounding of 1.3 decides no cell.
template <typename Write>
void SquareLayer(int32_t extent, bool stripCorners, Write&& write) {
    const float limit = 1.3f * static_cast<float>(extent);
    for (int32_t dx = -extent; dx <= extent; dx++) {
        for (int32_t dz = -extent; dz <= extent; dz++) {
            if (stripCorners && !(static_cast<float>(std::abs(dx) + std::abs(dz)) < limit)) {
                continue;
            }
            write(dx, dz);
        }
    }
}

}  // namespace

void ShapeGenerator::GenerateSphere(int32_t x, int32_t y, int32_t z, float radius,
                                    BlockWriter& chunk, BlockType block,
                                    bool overwriteExistingBlocks) {
    const int32_t start = -BrenMaths::ToInt(radius);
    const int32_t limit = BrenMaths::ToInt(static_cast<double>(radius * radius));
    for (int32_t a = start; static_cast<float>(a) < radius; a++) {
        for (int32_t b = start; static_cast<float>(b) < radius; b++) {
            for (int32_t c = start; static_cast<float>(c) < radius; c++) {
                if (a * a + b * b + c * c < limit) {
                    chunk.SetBlock(x + a, y + b, z + c, block, true, false, overwriteExistingBlocks,
                                   false);
                }
            }
        }
    }
}

void ShapeGenerator::GenerateCube(int32_t x, int32_t y, int32_t z, int32_t length,
                                  BlockWriter& chunk, BlockType block,
                                  bool overwriteExistingBlocks) {
    for (int32_t a = -length; a < length; a++) {
        for (int32_t b = -length; b < length; b++) {
            for (int32_t c = -length; c < length; c++) {
                chunk.SetBlock(x + a, y + b, z + c, block, true, false, overwriteExistingBlocks,
                               false);
            }
        }
    }
}

void ShapeGenerator::GeneratePyramid(int32_t x, int32_t y, int32_t z, int32_t length,
                                     bool stripCorners, BlockWriter& chunk, BlockType block,
                                     bool overwriteExistingBlocks) {
    for (int32_t i = 0; i < length; i++) {
        SquareLayer(i, stripCorners, [&](int32_t dx, int32_t dz) {
            chunk.SetBlock(x + dx, y - i, z + dz, block, true, false, overwriteExistingBlocks,
                           false);
        });
    }
}

void ShapeGenerator::GenerateThinPyramid(int32_t x, int32_t y, int32_t z, int32_t length,
                                         int32_t widthAtBottom, bool stripCorners,
                                         BlockWriter& chunk, BlockType block,
                                         bool overwriteExistingBlocks) {
    for (int32_t i = 0; i < length; i++) {
        // Real division: the layers widen steadily towards widthAtBottom.
        const float share = static_cast<float>(i + 1) / static_cast<float>(length);
        const int32_t extent = BrenMaths::ToInt(share * static_cast<float>(widthAtBottom) * 0.5f);
        SquareLayer(extent, stripCorners, [&](int32_t dx, int32_t dz) {
            chunk.SetBlock(x + dx, y - i, z + dz, block, true, false, overwriteExistingBlocks,
                           false);
        });
    }
}

void ShapeGenerator::GenerateCustomShape(int32_t x, int32_t y, int32_t z,
                                         const std::vector<int32_t>& instructions,
                                         bool stripCorners, BlockWriter& chunk, BlockType block,
                                         BlockType alternateBlock, float alternateBlockChance,
                                         bool overwriteExistingBlocks,
                                         BrennixFramework::Random& random) {
    for (size_t layer = 0; layer < instructions.size(); layer++) {
        const int32_t i = static_cast<int32_t>(layer);
        const int32_t width = instructions[layer];
        if (width == 1) {
            // A single tip block never replaces anything and takes no draw.
            chunk.SetBlock(x, y - i, z, block, false, false, false, false);
            continue;
        }
        const int32_t extent = BrenMaths::ToInt(static_cast<float>(width) * 0.5f);
        // One draw per cell of the layer, in the layer's order, layers top
        // down; drawn also where the cell is taken and the write refused, so
        // what the crown grows into never shifts the later draws.
        SquareLayer(extent, stripCorners, [&](int32_t dx, int32_t dz) {
            BlockType written = block;
            if (alternateBlock != block &&
                static_cast<double>(alternateBlockChance) > random.NextDouble()) {
                written = alternateBlock;
            }
            chunk.SetBlock(x + dx, y - i, z + dz, written, true, false, overwriteExistingBlocks,
                           false);
        });
    }
}

}  // namespace Delvemark::Generators
