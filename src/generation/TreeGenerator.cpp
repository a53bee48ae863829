/*
 * Grows a tree by writing leaves and then wood through a BlockWriter. The biome overload of
 * Generate first checks the place with CanGrow, then hands the biome's tree type to the other
 * overload, which takes one noise factor, blends the kind's size limits with it, and builds crown
 * and trunk. The order of the random draws is part of the result: the same generator state yields
 * the same tree only while crown and trunk blocks are made in this sequence.
 */
#include "generation/TreeGenerator.h"

#include "framework/BrenMaths.h"
#include "generation/Biome.h"

using BrennixFramework::BrenMaths;
using BrennixFramework::Random;

namespace Delvemark::Generators {

namespace {

// min + (max - min) * factor truncated toward zero; exactly min when they agree.
int32_t Blend(int32_t minimum, int32_t maximum, float factor) {
    if (minimum == maximum) {
        return minimum;
    }
    // Limits 4 and 7 with factor 0.5 give 5.5, hence 5; the maximum is reached only when the
    // factor is 1.
    return BrenMaths::ToInt(static_cast<float>(minimum) +
                            static_cast<float>(maximum - minimum) * factor);
}

}  // namespace

bool TreeGenerator::InTreeLevels(int32_t worldY, const Biomes::Biome& biome) const {
    // Both tree levels are inclusive, and the higher of sea level and minTreeLevel decides the
    // lower end.
    return worldY >= seaLevel && worldY >= biome.minTreeLevel && worldY <= biome.maxTreeLevel;
}

bool TreeGenerator::CanGrow(int32_t x, int32_t y, int32_t z, BlockWriter& chunk,
                            const Biomes::Biome& biome) const {
    // The levels are world heights, so the chunk's origin is added to the local y. The ground is
    // read one block lower, which for y = 0 is local row -1, outside the chunk.
    return InTreeLevels(y + chunk.Origin().indexY, biome) &&
           chunk.GetBlockType(x, y - 1, z) == biome.grassBlock;
}

bool TreeGenerator::Generate(int32_t x, int32_t y, int32_t z, BlockWriter& chunk,
                             const Biomes::Biome& biome, Random& random) const {
    if (!CanGrow(x, y, z, chunk, biome)) {
        return false;
    }
    Generate(x, y, z, chunk, biome.treeType, random);
    return true;
}

void TreeGenerator::Generate(int32_t x, int32_t y, int32_t z, BlockWriter& chunk, TreeType treeType,
                             Random& random) const {
    const auto kind = static_cast<size_t>(treeType);
    // This check guards every table access below, as `kind` indexes the arrays directly.
    if (treeType == TreeType::None || kind >= TreeTypeCount) {
        return;
    }
    // One factor drives height, width and crown range together, so a tall tree of a kind is also a
    // broad one.
    const float factor = sampleNoiseRange(x, y, z);
    const int32_t height = Blend(minHeights[kind], maxHeights[kind], factor);
    const int32_t width = Blend(minWidths[kind], maxWidths[kind], factor);
    // The crown range is blended even when its bounds agree.
    const int32_t range =
        BrenMaths::ToInt(static_cast<float>(minLeafRanges[kind]) +
                         static_cast<float>(maxLeafRanges[kind] - minLeafRanges[kind]) * factor);

    // The crown goes first because the trunk then overwrites the leaves in its way. A custom crown
    // is also handed `random`, so swapping the two could change the trunk's draws.
    GenerateCrown(x, y, z, chunk, kind, height, width + range, random);

    const BlockType wood = woodTypes[kind];
    const BlockType alternate = alternateWoodTypes[kind];
    auto trunkBlock = [&]() {
        // Kinds whose two woods agree draw no random number at all, which leaves the generator's
        // sequence untouched for whatever comes next.
        if (alternate != wood &&
            random.NextDouble() < static_cast<double>(alternateWoodChance[kind])) {
            return alternate;
        }
        return wood;
    };
    // A blended width of 0 or less still gets a trunk one block thick.
    if (width <= 1) {
        for (int32_t i = 0; i < height; i++) {
            SetBlock(chunk, x, y + i, z, trunkBlock());
        }
        return;
    }
    // Odd widths are centred; even widths reach one further to the negative side.
    // Each trunk block draws its alternative in this order: layers bottom up,
    // then x outer and z inner within a layer.
    const int32_t start = -BrenMaths::ToInt(static_cast<float>(width) * 0.5f);
    for (int32_t i = 0; i < height; i++) {
        for (int32_t dx = start; dx < start + width; dx++) {
            for (int32_t dz = start; dz < start + width; dz++) {
                SetBlock(chunk, x + dx, y + i, z + dz, trunkBlock());
            }
        }
    }
}

void TreeGenerator::GenerateCrown(int32_t x, int32_t y, int32_t z, BlockWriter& chunk, size_t kind,
                                  int32_t trunkHeight, int32_t crownSize, Random& random) const {
    const BlockType leaves = leafTypes[kind];
    // This is two above the highest trunk block: with y = 10 and height 5 the trunk fills 10 to 14
    // and `top` is 16. Sphere and cube are placed half a crown lower, so a crown size of 5 centres
    // them at 14.
    const int32_t top = y + trunkHeight + 1;
    const int32_t half = crownSize / 2;
    switch (leafShapes[kind]) {
        case ShapeGenerator::Type::Sphere:
            ShapeGenerator::GenerateSphere(x, top - half, z, static_cast<float>(crownSize) * 0.51f,
                                           chunk, leaves, false);
            break;
        case ShapeGenerator::Type::Cube:
            // The cube takes the halved size, so crown sizes 4 and 5 give the same cube.
            ShapeGenerator::GenerateCube(x, top - half, z, half, chunk, leaves, false);
            break;
        case ShapeGenerator::Type::Pyramid:
            ShapeGenerator::GeneratePyramid(x, top, z, crownSize, cutCorners[kind], chunk, leaves,
                                            false);
            break;
        case ShapeGenerator::Type::ThinPyramid:
            // The thin pyramid is placed three blocks above `top`, at 19 in the example above.
            ShapeGenerator::GenerateThinPyramid(x, y + trunkHeight + 4, z, crownSize, crownSize,
                                                cutCorners[kind], chunk, leaves, false);
            break;
        case ShapeGenerator::Type::CustomShape:
            ShapeGenerator::GenerateCustomShape(
                x, top, z, customShapeInstructions[kind].data, cutCorners[kind], chunk, leaves,
                alternateLeafTypes[kind], alternateLeafChance[kind], false, random);
            break;
        // No leaves are placed for this value, but the caller still builds the trunk.
        case ShapeGenerator::Type::Last:
            break;
    }
}

void TreeGenerator::SetBlock(BlockWriter& chunk, int32_t x, int32_t y, int32_t z, BlockType block) {
    chunk.SetBlock(x, y, z, block, false, false, true, false);
}

}  // namespace Delvemark::Generators
