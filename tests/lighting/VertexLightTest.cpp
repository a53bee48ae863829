#include <gtest/gtest.h>

#include "lighting/NeighbourChunks.h"
#include "support/TinyWorld.h"

namespace {

using Delvemark::BlockType;
using Delvemark::Index;
using Delvemark::LightingManager;
using Delvemark::NeighbourChunks;
using DelvemarkTests::TinyWorld;

float Brightness(Delvemark::Chunk& chunk, glm::vec3 vertex) {
    NeighbourChunks neighbours;
    neighbours.Fill(chunk);
    return LightingManager::CalculateIntensity(vertex, neighbours).x;
}

TEST(VertexLightTest, MeanOfTheEightBlocksAroundTheVertex) {
    TinyWorld world;
    auto chunk = world.AirChunk(Index(0, 0, 0));
    world.lighting.CalculateLight(*chunk, false);
    // All eight at 16.
    EXPECT_FLOAT_EQ(Brightness(*chunk, {1.5f, 2.5f, 1.5f}), 1.0f);
    // Six of eight at 8, two unlit (level 0 does not count): mean 8.
    for (int32_t raw = 0; raw < chunk->BlockCount(); raw++) {
        chunk->SetLightValue(raw, 8);
    }
    chunk->SetLightValue(1, 2, 1, 0);
    chunk->SetLightValue(2, 3, 2, 0);
    EXPECT_FLOAT_EQ(Brightness(*chunk, {1.5f, 2.5f, 1.5f}), 0.5f);
    // Mixed levels: (16 + 8 * 7) / 8 = 9.
    chunk->SetLightValue(1, 2, 1, 8);
    chunk->SetLightValue(2, 3, 2, 16);
    EXPECT_FLOAT_EQ(Brightness(*chunk, {1.5f, 2.5f, 1.5f}),
                    Delvemark::LightLevels::LightValueToIntensity(9.0f));
}

TEST(VertexLightTest, SolidSurroundingsGiveDarkness) {
    TinyWorld world;
    auto chunk =
        world.MakeChunk(Index(0, 0, 0), [](int32_t, int32_t, int32_t) { return BlockType::Stone; });
    world.lighting.CalculateLight(*chunk, false);
    EXPECT_FLOAT_EQ(Brightness(*chunk, {1.5f, 2.5f, 1.5f}), 0.0f);
}

TEST(VertexLightTest, MissingNeighboursCountAsFullLight) {
    TinyWorld world;
    auto chunk =
        world.MakeChunk(Index(0, 0, 0), [](int32_t, int32_t, int32_t) { return BlockType::Stone; });
    world.lighting.CalculateLight(*chunk, false);
    // A corner of the loaded world: seven of the eight cells lie in missing chunks.
    EXPECT_FLOAT_EQ(Brightness(*chunk, {-0.5f, -0.5f, -0.5f}), 1.0f);
    // On a face next to a generated, dark neighbour the dark cells do not count
    // and the stone gives nothing either.
    auto left = world.MakeChunk(Index(-1, 0, 0),
                                [](int32_t, int32_t, int32_t) { return BlockType::Stone; });
    world.lighting.CalculateLight(*left, false);
    EXPECT_FLOAT_EQ(Brightness(*chunk, {-0.5f, 2.5f, 1.5f}), 0.0f);
}

TEST(VertexLightTest, PopulateLightListAppendsOnePairPerVertex) {
    TinyWorld world;
    auto chunk = world.AirChunk(Index(0, 0, 0));
    world.lighting.CalculateLight(*chunk, false);
    std::vector<glm::vec3> vertices = {{1.5f, 1.5f, 1.5f}, {0.2f, 3.7f, 2.0f}};
    std::vector<glm::vec2> light = {{9, 9}};
    LightingManager::PopulateLightList(vertices, light, *chunk);
    ASSERT_EQ(light.size(), 3u);
    EXPECT_EQ(light[1], glm::vec2(1.0f, 1.0f));
    EXPECT_EQ(light[2], glm::vec2(1.0f, 1.0f));
}

}  // namespace
