#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "framework/Random.h"
#include "generation/BlockWriter.h"
#include "generation/ShapeGenerator.h"
#include "generation/TreeType.h"

namespace Delvemark::Biomes {
class Biome;
}

namespace Delvemark::Generators {

// Grows trees: a crown shape of leaves, then a trunk through it. Used by the
// decorator on the generation worker and by saplings growing in play. Every
// table is indexed by the TreeType value; the world's content fills them.
class TreeGenerator {
public:
    static constexpr size_t TreeTypeCount = static_cast<size_t>(TreeType::Last);
    template <typename T>
    using Table = std::array<T, TreeTypeCount>;

    Table<TreeType> types{};
    Table<BlockType> woodTypes{};
    Table<BlockType> alternateWoodTypes{};
    Table<float> alternateWoodChance{};
    Table<BlockType> leafTypes{};
    Table<BlockType> alternateLeafTypes{};
    Table<float> alternateLeafChance{};
    Table<int32_t> minHeights{};
    Table<int32_t> maxHeights{};
    Table<int32_t> minWidths{};
    Table<int32_t> maxWidths{};
    Table<int32_t> minLeafRanges{};
    Table<int32_t> maxLeafRanges{};
    Table<ShapeGenerator::Type> leafShapes{};
    Table<ShapeData> customShapeInstructions{};
    Table<bool> cutCorners{};

    // The 0...1 size factor at a chunk-local point (the terrain's noise range).
    std::function<float(int32_t x, int32_t y, int32_t z)> sampleNoiseRange =
        [](int32_t, int32_t, int32_t) { return 0.5f; };

    // World height of the sea: trees never stand below it.
    int32_t seaLevel = 86;

    // Whether a tree of the biome may stand at world height worldY: at or
    // above sea level and within the biome's tree levels.
    bool InTreeLevels(int32_t worldY, const Biomes::Biome& biome) const;
    // Whether the biome's tree may stand with its trunk base at chunk-local
    // (x, y, z): at or above sea level, within the biome's tree levels, on
    // the biome's grass block.
    bool CanGrow(int32_t x, int32_t y, int32_t z, BlockWriter& chunk,
                 const Biomes::Biome& biome) const;
    // Plants the biome's tree there if it may stand; true when it grew.
    bool Generate(int32_t x, int32_t y, int32_t z, BlockWriter& chunk, const Biomes::Biome& biome,
                  BrennixFramework::Random& random) const;
    // Grows a tree of the kind with its trunk base at chunk-local (x, y, z).
    // `random` is the generation worker's generator, or the main thread's
    // for a growing sapling. None and unknown kinds grow nothing.
    void Generate(int32_t x, int32_t y, int32_t z, BlockWriter& chunk, TreeType treeType,
                  BrennixFramework::Random& random) const;
    // A trunk block, overwriting what is there.
    static void SetBlock(BlockWriter& chunk, int32_t x, int32_t y, int32_t z, BlockType block);

private:
    void GenerateCrown(int32_t x, int32_t y, int32_t z, BlockWriter& chunk, size_t kind,
                       int32_t trunkHeight, int32_t crownSize,
                       BrennixFramework::Random& random) const;
};

}  // namespace Delvemark::Generators
