#include <gtest/gtest.h>

#include "lighting/NeighbourChunks.h"
#include "support/TinyWorld.h"
#include "world/ChunkPipeline.h"

namespace {

using Delvemark::BlockType;
using Delvemark::Chunk;
using Delvemark::Index;
using Delvemark::LightLevels;
using DelvemarkTests::TinyWorld;

int32_t Light(const Chunk& chunk, int32_t x, int32_t y, int32_t z) {
    return chunk.GetLightValue(x, y, z);
}

TEST(LightPropagationTest, GetNewLightLevelByTransparency) {
    TinyWorld world;
    struct Case {
        BlockType type;
        int32_t light;
        bool downwards;
        int32_t expected;
    };
    const Case cases[] = {
        {BlockType::Air, 16, false, 13},
        {BlockType::Air, 16, true, 13},  // air never gets the reduced loss
        {BlockType::Uncalculated, 10, false, 7},
        {BlockType::Stone, 16, true, 0},
        {BlockType::Water, 16, false, 10},
        {BlockType::Water, 5, false, 1},  // never below MinLight
        {BlockType::OakLeaves, 16, true, 15},
        {BlockType::OakLeaves, 16, false, 13},
        {BlockType::OakLeaves, 15, true, 12},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LightLevels::GetNewLightLevel(world.database, c.type, c.light, c.downwards),
                  c.expected)
            << Delvemark::BlockTypeName(c.type) << " " << c.light;
    }
}

TEST(LightPropagationTest, OpenChunkIsFullyLit) {
    TinyWorld world;
    auto chunk = world.AirChunk(Index(0, 0, 0));
    // The pipeline's light pass: levels from the lighting, flags from the pipeline.
    Delvemark::ChunkPipeline::ApplyLight(*chunk, false);
    for (int32_t raw = 0; raw < chunk->BlockCount(); raw++) {
        ASSERT_EQ(chunk->GetLightValue(raw), 16) << raw;
    }
    EXPECT_TRUE(chunk->pipeline.LightingCalculated());
    EXPECT_TRUE(chunk->pipeline.MeshNeedsCalculated());
    EXPECT_FALSE(chunk->pipeline.MeshNeedsLight());
}

// 8 x 8 x 8 of stone up to row 5; a shaft down at (1, z=1) to row 1, then a
// tunnel along +x at row 1.
TEST(LightPropagationTest, ShaftKeepsFullLightAndTunnelLosesItStepByStep) {
    TinyWorld world(8, 8, 2);
    auto chunk = world.MakeChunk(Index(0, 0, 0), [](int32_t x, int32_t y, int32_t z) {
        if (y > 5) {
            return BlockType::Air;
        }
        const bool shaft = x == 1 && z == 1 && y >= 1;
        const bool tunnel = y == 1 && z == 1 && x >= 1 && x <= 6;
        return (shaft || tunnel) ? BlockType::Air : BlockType::Stone;
    });
    world.lighting.CalculateLight(*chunk, false);
    for (int32_t y = 1; y <= 5; y++) {
        EXPECT_EQ(Light(*chunk, 1, y, 1), 16) << "shaft row " << y;
    }
    const int32_t expected[] = {13, 10, 7, 4, 1};
    for (int32_t step = 0; step < 5; step++) {
        EXPECT_EQ(Light(*chunk, 2 + step, 1, 1), expected[step]) << "tunnel step " << step;
    }
    // Solid blocks always hold no light.
    EXPECT_EQ(Light(*chunk, 0, 1, 1), 0);
    EXPECT_EQ(Light(*chunk, 2, 2, 1), 0);
}

TEST(LightPropagationTest, SemiTransparentBlocksDimLessFromAbove) {
    TinyWorld world(8, 8, 2);
    // Leaves in the open at (1, 3, 1); leaves under a roof at (5, 3, 1) lit
    // sideways from the open column at x = 6.
    auto chunk = world.MakeChunk(Index(0, 0, 0), [](int32_t x, int32_t y, int32_t z) {
        if (x == 1 && z == 1 && y == 3) {
            return BlockType::OakLeaves;
        }
        if (x == 5 && z == 1 && y == 3) {
            return BlockType::OakLeaves;
        }
        if (x == 5 && z == 1 && y == 7) {
            return BlockType::Stone;
        }
        return y < 3 ? BlockType::Stone : BlockType::Air;
    });
    world.lighting.CalculateLight(*chunk, false);
    EXPECT_EQ(Light(*chunk, 1, 3, 1), 15);
    EXPECT_EQ(Light(*chunk, 5, 3, 1), 13);
}

TEST(LightPropagationTest, LightCrossesIntoTheChunkBeingLit) {
    TinyWorld world;
    // A: open sky. B (+x): covered by a stone roof over an air room.
    auto a = world.AirChunk(Index(0, 0, 0));
    auto b = world.MakeChunk(Index(1, 0, 0), [](int32_t, int32_t y, int32_t) {
        return y == 7 ? BlockType::Stone : BlockType::Air;
    });
    world.lighting.CalculateLight(*a, false);
    world.lighting.CalculateLight(*b, false);
    // B's border takes A's light, one air step down.
    EXPECT_EQ(Light(*b, 0, 3, 2), 13);
    EXPECT_EQ(Light(*b, 1, 3, 2), 10);
    EXPECT_EQ(Light(*b, 3, 3, 2), 4);
    // Light only flows into the chunk being lit: A keeps its own.
    EXPECT_EQ(Light(*a, 3, 3, 2), 16);
}

TEST(LightPropagationTest, FirstLightStartsFromTheSkyFill) {
    TinyWorld world;
    auto chunk = world.AirChunk(Index(0, 0, 0));
    world.lighting.PopulateInitialLightLevels(*chunk);
    ASSERT_EQ(Light(*chunk, 1, 2, 1), 16);
    // A roof written after the generation light, before the first pass.
    for (int32_t x = 0; x < 4; x++) {
        for (int32_t z = 0; z < 4; z++) {
            chunk->SetBlock(x, 5, z, BlockType::Stone);
        }
    }
    ASSERT_FALSE(chunk->pipeline.LightingCalculated());
    world.lighting.CalculateLight(*chunk, false);
    EXPECT_EQ(Light(*chunk, 1, 5, 1), 0);
    // Under the roof no light is left over from before it existed (missing
    // neighbours give none).
    EXPECT_EQ(Light(*chunk, 1, 2, 1), 0);
    EXPECT_EQ(Light(*chunk, 1, 6, 1), 16);
}

TEST(LightPropagationTest, NeighboursStillGeneratingCountAsMissing) {
    // A pocket of air in the centre chunk's bottom row, sealed by stone; the
    // chunk below holds bright light in its top row.
    for (bool belowGenerated : {false, true}) {
        SCOPED_TRACE(belowGenerated);
        TinyWorld world;
        auto centre = world.MakeChunk(Index(0, 1, 0), [](int32_t x, int32_t y, int32_t z) {
            return (x == 1 && y == 0 && z == 1) ? BlockType::Air : BlockType::Stone;
        });
        auto below = world.MakeChunk(
            Index(0, 0, 0), [](int32_t, int32_t, int32_t) { return BlockType::Air; },
            belowGenerated);
        for (int32_t raw = 0; raw < below->BlockCount(); raw++) {
            below->SetLightValue(raw, 16);
        }
        world.lighting.CalculateLight(*centre, false);
        EXPECT_EQ(Light(*centre, 1, 0, 1), belowGenerated ? 13 : 0);
    }
}

TEST(LightPropagationTest, GeneratingChunkIsNeverLit) {
    TinyWorld world;
    auto chunk = world.MakeChunk(
        Index(0, 0, 0), [](int32_t, int32_t, int32_t) { return BlockType::Air; }, false);
    chunk->pipeline.RequestLight();
    world.lighting.CalculateLight(*chunk, false);
    EXPECT_EQ(Light(*chunk, 1, 1, 1), 0);
    EXPECT_TRUE(chunk->pipeline.MeshNeedsLight());
    EXPECT_FALSE(chunk->pipeline.LightingCalculated());
}

TEST(LightPropagationTest, DisabledLightingLeavesLevelsAtZero) {
    TinyWorld world;
    world.lighting.disableAllLighting = true;
    auto chunk = world.AirChunk(Index(0, 0, 0));
    world.lighting.PopulateInitialLightLevels(*chunk);
    Delvemark::ChunkPipeline::ApplyLight(*chunk, false);
    EXPECT_EQ(Light(*chunk, 1, 1, 1), 0);
    EXPECT_TRUE(chunk->pipeline.LightingCalculated());
}

TEST(LightPropagationTest, EmptySkyChunkGetsTheSkyFill) {
    TinyWorld world;  // terrain reaches at most row 32: chunk row 4 lies above it
    auto sky = world.MakeChunk(
        Index(0, 4, 0), [](int32_t, int32_t, int32_t) { return BlockType::Uncalculated; }, false);
    EXPECT_FALSE(sky->GenerateBlocks());
    EXPECT_FALSE(sky->pipeline.TerrainNeedsGenerated());
    EXPECT_FALSE(sky->pipeline.MeshNeedsLight());
    EXPECT_EQ(Light(*sky, 2, 0, 2), 16);
    EXPECT_EQ(Light(*sky, 2, 7, 2), 16);
    // The top faces of the chunk below are lit from it, not black.
    auto below =
        world.MakeChunk(Index(0, 3, 0), [](int32_t, int32_t, int32_t) { return BlockType::Stone; });
    world.lighting.CalculateLight(*below, false);
    Delvemark::NeighbourChunks neighbours;
    neighbours.Fill(*below);
    EXPECT_FLOAT_EQ(
        Delvemark::LightingManager::CalculateIntensity({1.5f, 7.5f, 1.5f}, neighbours).x, 1.0f);
}

}  // namespace
