/*
 * Runs the ravine carver against a recording BoxWorld and judges it by the writes left there.
 * Generate decides from the chunk's row and a chance roll whether a ravine starts, while
 * GenerateRavine is called directly, with a seed and a start point, where the carved shape
 * matters. The world's layout must be initialised before carving, though not before the carver is
 * constructed.
 */
#include <gtest/gtest.h>

#include "generation/BoxWorld.h"
#include "generation/RavineGenerator.h"

using namespace Delvemark;
using namespace Delvemark::Generators;
using Delvemark::Testing::BoxWorld;

namespace {

TEST(RavineGeneratorTest, OnlyRowsUpToTheSeaLevelRowStartRavines) {
    CarverSettings settings;
    settings.ravineSpawnChance = 1;  // every eligible chunk
    settings.ravineHeightDeviation = 0.5f;
    // Sea level 86 in chunks 8 tall: row 10 holds it.
    const GenerationSpace space = GenerationSpace::Make(4, 8, WorldSettings{}, WorldSeed(5));
    ASSERT_EQ(space.world.groundLevelChunkY, 10);
    RavineGenerator ravines(settings, space);
    BrennixFramework::Random random(0);
    // Row 10 covers world rows 80 to 87 and so holds sea level 86. Row 11 starts at 88 and must
    // stay untouched, even with a chance of 1.
    for (const int32_t row : {0, 1, 9, 10, 11, 12}) {
        BoxWorld world;
        world.origin = {0, row * 8, 0, row};
        ravines.Generate(world, random);
        EXPECT_EQ(world.writes.empty(), row > 10) << "row " << row;
    }

    // The carver already exists, so this takes effect because it reads the caller's settings
    // object and not a copy.
    settings.ravineSpawnChance = 100;  // a roll of 1...99 never reaches it
    for (const int32_t row : {0, 5, 10}) {
        BoxWorld world;
        world.origin = {0, row * 8, 0, row};
        ravines.Generate(world, random);
        EXPECT_TRUE(world.writes.empty()) << "row " << row;
    }
}

TEST(RavineGeneratorTest, TheProfileExistsWhateverTheStartUpOrder) {
    CarverSettings settings;
    settings.ravineSpawnChance = 1;
    // The carver is made before the world's layout is known...
    GenerationSpace space{4, 8, WorldSettings{}, WorldSeed(5)};
    RavineGenerator ravines(settings, space);
    EXPECT_TRUE(ravines.data.empty());
    // ...and carves after it was set.
    space.world.Initialise(space.chunkHeight);
    BrennixFramework::Random random(0);
    BoxWorld world;
    ravines.GenerateRavine(11, world, 2.0, 4.0, 2.0, 2.0f, 0.5f);
    // One factor for each world row: 86 + 12 = 98.
    EXPECT_EQ(ravines.data.size(), 98u);
    EXPECT_FALSE(world.writes.empty());
    for (const float factor : ravines.data) {
        EXPECT_GE(factor, 1.0f);
        EXPECT_LT(factor, 4.0f);
    }
}

TEST(RavineGeneratorTest, ARavineStopsAtSandAndKeepsItsHeight) {
    CarverSettings settings;
    settings.ravineHeightDeviation = 0.5f;
    const GenerationSpace space = GenerationSpace::Make(4, 8, WorldSettings{}, WorldSeed(5));
    RavineGenerator ravines(settings, space);
    BoxWorld world;
    world.origin = {0, 16, 0, 2};
    ravines.GenerateRavine(3, world, 2.0, 4.0, 2.0, 2.0f, 0.0f);
    ASSERT_GT(world.writes.size(), 200u);
    int32_t lowest = 1000, highest = -1000;
    for (const auto& write : world.writes) {
        lowest = std::min(lowest, write.y), highest = std::max(highest, write.y);
        EXPECT_TRUE(write.caveGeneration);
    }
    // Rows around the start height, never above the world's top row.
    EXPECT_LT(lowest, 4);
    EXPECT_GT(highest, 4);
    // Writes use rows local to the chunk, which starts at world row 16.
    EXPECT_LT(highest + 16, 98);

    BoxWorld beach;
    beach.origin = world.origin;
    const auto& tenth = world.writes[10];
    // The same seed and start repeat the first run, so sand at write 10, counted from 0, lets
    // writes 0 to 9 through and ends the ravine there.
    beach.blocks[{tenth.x, tenth.y, tenth.z}] = BlockType::Sand;
    ravines.GenerateRavine(3, beach, 2.0, 4.0, 2.0, 2.0f, 0.0f);
    EXPECT_EQ(beach.writes.size(), 10u);
}

}  // namespace
