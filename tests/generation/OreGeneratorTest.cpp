#include <gtest/gtest.h>

#include "generation/BoxWorld.h"
#include "generation/OreGenerator.h"

using namespace Delvemark;
using namespace Delvemark::Generators;
using Delvemark::Testing::BoxWorld;

namespace {

// A world of height 98 (sea level 86 + 12) in chunks 4 wide and 8 tall.
GenerationSpace TinySpace() {
    return GenerationSpace::Make(4, 8, WorldSettings{}, WorldSeed(1234));
}

TEST(OreGeneratorTest, SpawnRangesAreMadeDrawable) {
    const struct {
        int32_t min, max, expectedMin, expectedMax;
    } cases[] = {
        {10, 5, 5, 10},    // swapped
        {40, 40, 40, 41},  // widened upwards
        {96, 96, 96, 97},  // the row below the top still widens upwards
        {97, 97, 96, 97},  // at the top row it widens downwards
        {5, 30, 5, 30},
    };
    for (const auto& test : cases) {
        OreGenerator ore{BlockType::Coal, BlockType::Stone, 1, 1.0f, test.min, test.max};
        ore.CorrectSpawnRange(98);
        EXPECT_EQ(ore.minSpawnHeight, test.expectedMin) << test.min << "," << test.max;
        EXPECT_EQ(ore.maxSpawnHeight, test.expectedMax) << test.min << "," << test.max;
    }
}

TEST(OreGeneratorTest, VeinsStartOnlyAboveTheChunksLowestRow) {
    const GenerationSpace space = TinySpace();
    const struct {
        int32_t height;  // min = max: every vein starts at this world row
        int32_t indexY;
        bool veins;
    } cases[] = {
        {93, 88, true},                    // rows 88...95
        {88, 88, false},                   // the lowest row is excluded
        {95, 88, true},  {96, 88, false},  // the next chunk's row
        {97, 96, false},  // widened to 96...97: always 96, the lowest row of chunk 96
        {97, 88, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::to_string(test.height) + " in chunk " + std::to_string(test.indexY));
        OreGenerator ore{BlockType::Iron, BlockType::Stone, 5, 6.0f, test.height, test.height};
        BoxWorld world;
        world.origin.indexY = test.indexY;
        BrennixFramework::Random random(99);
        ore.GenerateVeins(world, random, space);
        EXPECT_EQ(!world.CellsOf(BlockType::Iron).empty(), test.veins);
    }
}

TEST(OreGeneratorTest, AVeinReplacesOnlyItsBlockAndStaysNearItsStart) {
    OreGenerator ore{BlockType::Gold, BlockType::Stone, 1, 12.0f, 0, 1};
    BoxWorld world;
    world.fill = [](int32_t x, int32_t, int32_t) {
        return x % 2 == 0 ? BlockType::Stone : BlockType::Dirt;
    };
    BrennixFramework::Random random(5);
    EXPECT_TRUE(ore.Generate(world, 10, 20, 10, random));
    const auto cells = world.CellsOf(BlockType::Gold);
    EXPECT_FALSE(cells.empty());
    EXPECT_LE(cells.size(), 12u);
    for (const auto& [x, y, z] : cells) {
        EXPECT_EQ(x % 2, 0);
        EXPECT_LE(std::abs(x - 10) + std::abs(y - 20) + std::abs(z - 10), 3 * 13);
    }
    EXPECT_TRUE(world.CellsOf(BlockType::Dirt).empty());
}

}  // namespace
