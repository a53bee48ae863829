/*
 * Checks the terrain pass cell by cell on tiny chunks: which block each world height gets, which
 * cells stay untouched, and what runs once the terrain is there. A TerrainWorld either generates a
 * chunk in full or only spawns it, so that a test can act on it before or instead of the pass; the
 * smoothing and noise tests use a bare context. The order under test is blocks placed beforehand,
 * terrain, added passes, first light. A cell still Uncalculated is one the pass never wrote, which
 * is why so many checks look for that value.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

#include "TerrainTestSupport.h"
#include "engine/Log.h"
#include "generation/ChunkGenerationPass.h"

namespace {

using namespace Delvemark;
using namespace GenerationTesting;

// Tiny chunks, 4 x 8 x 4: chunk row y holds world rows 8y ... 8y + 7.
constexpr int32_t W = 4;
constexpr int32_t H = 8;

// Turns a braced list into the set that the case table returns. One type demands exactly that
// block; two types allow either, for rows where the choice varies from column to column.
std::set<BlockType> Blocks(std::initializer_list<BlockType> types) {
    return types;
}

// Every biome flat at ground 80.4, the height of the surface's top.
const auto Flat = [] { return FlatAt((80.4f - 86.0f) / 12.0f); };

// With ground at 80.4 (sea level 86, dirt 2...3 deep): bedrock at 0 and
// sometimes at 1 and 2, stone, a ragged stone/dirt row, dirt, the biome's
// surface block at 80, water from 81 up to 85, air at 86.
TEST(TerrainGeneratorTest, GenerateBlockCases) {
    // The terrain is flat but the biomes still differ by column, so the expected blocks are
    // functions of the biome found in the chunk and not fixed types.
    TerrainWorld world(1234, W, H, Flat());
    const struct {
        int32_t chunkY;
        int32_t row;
        std::function<std::set<BlockType>(const Biomes::Biome&)> expected;
    } cases[] = {
        {0, 0, [](auto&) { return Blocks({BlockType::Bedrock}); }},
        {0, 1,
         [](auto& b) {
             return Blocks({BlockType::Bedrock, b.stoneBlock});
         }},
        {0, 2,
         [](auto& b) {
             return Blocks({BlockType::Bedrock, b.stoneBlock});
         }},
        {0, 3, [](auto& b) { return Blocks({b.stoneBlock}); }},
        {9, 5, [](auto& b) { return Blocks({b.stoneBlock}); }},  // 77
        {9, 6,
         [](auto& b) {
             return Blocks({b.stoneBlock, b.dirtBlock});
         }},                                                        // 78
        {9, 7, [](auto& b) { return Blocks({b.dirtBlock}); }},      // 79
        {10, 0, [](auto& b) { return Blocks({b.grassBlock}); }},    // 80
        {10, 1, [](auto&) { return Blocks({BlockType::Water}); }},  // 81
        {10, 5, [](auto&) { return Blocks({BlockType::Water}); }},  // 85
        {10, 6, [](auto&) { return Blocks({BlockType::Air}); }},    // 86
        // The first all-air row ends the pass once this world has made blocks:
        // the rows above stay as they were.
        {10, 7, [](auto&) { return Blocks({BlockType::Uncalculated}); }},  // 87
    };
    std::map<int32_t, std::shared_ptr<Chunk>> chunks;
    for (const auto& c : cases) {
        if (!chunks.contains(c.chunkY)) {
            // Each chunk is made once and shared by its cases. Chunk 0 comes first in the table,
            // so this world has already made blocks when chunk 10 is generated, as its last case
            // requires.
            chunks[c.chunkY] = world.Generate(1, c.chunkY, 2);
        }
        const Chunk& chunk = *chunks[c.chunkY];
        for (int32_t z = 0; z < W; z++) {
            for (int32_t x = 0; x < W; x++) {
                // Biomes are stored one per column, x running fastest: column (3, 2) is entry 3 +
                // 2 * 4 = 11.
                const Biomes::Biome* biome = chunk.biomeData[static_cast<size_t>(x + z * W)];
                ASSERT_NE(biome, nullptr);
                // Membership is checked per cell, so a mixed row passes even if just one of its
                // two types turns up.
                EXPECT_TRUE(c.expected(*biome).contains(chunk.GetBlockTypeSimple(x, c.row, z)))
                    << "world y " << chunk.indexY + c.row << " column " << x << "," << z << " "
                    << BlockTypeName(chunk.GetBlockTypeSimple(x, c.row, z));
            }
        }
    }
    // The height is one past the last row written: air at row 6 is the last, row 7 was never
    // reached, hence 7.
    EXPECT_EQ(chunks[10]->maxBlockHeight.load(), 7);
}

// Puts a wood block into a spawned chunk and then runs the terrain pass over it. The rows are
// those of the flat world above: 8 * 9 + 2 = 74 is stone, 79 dirt, 80 the surface, 81 water and 86
// air. Water and a sand surface take the cell over; the other cases keep the wood.
TEST(TerrainGeneratorTest, BlocksPlacedInAdvanceSurviveExceptUnderSandAndWater) {
    const struct {
        const char* name;
        BlockType surface;
        int32_t chunkY, x, row, z;
        BlockType expected;
    } cases[] = {
        {"grass surface", BlockType::Grass, 10, 0, 0, 0, BlockType::OakWood},
        {"dirt", BlockType::Grass, 9, 1, 7, 1, BlockType::OakWood},
        {"stone", BlockType::Grass, 9, 2, 2, 2, BlockType::OakWood},
        {"water", BlockType::Grass, 10, 2, 1, 2, BlockType::Water},
        {"air", BlockType::Grass, 10, 3, 6, 3, BlockType::OakWood},
        {"sand surface", BlockType::Sand, 10, 0, 0, 0, BlockType::Sand},
    };
    for (const auto& c : cases) {
        // Fixing the three blocks for whichever biome covers the column makes the outcome depend
        // on the case alone. The lambda holds a reference to the loop's case, which outlives this
        // world.
        TerrainWorld world(77, W, H, [&c](Biomes::Biome& biome) {
            Flat()(biome);
            biome.grassBlock = c.surface;
            biome.dirtBlock = BlockType::Dirt;
            biome.stoneBlock = BlockType::Stone;
        });
        // Spawn leaves the cells unwritten. The wood has to go in between this call and
        // GenerateTerrain, or there would be nothing in advance to keep or replace.
        std::shared_ptr<Chunk> chunk = world.Spawn(3, c.chunkY, 3);
        chunk->SetBlockRaw(c.x, c.row, c.z, BlockType::OakWood, true);
        world.context.terrain.GenerateTerrain(*chunk);
        EXPECT_EQ(chunk->GetBlockTypeSimple(c.x, c.row, c.z), c.expected) << c.name;
    }
}

TEST(TerrainGeneratorTest, AChunkAboveTheTerrainIsLeftAlone) {
    TerrainWorld world(5, W, H);
    // Makes blocks in this world first, so the sky chunk is not the first one generated; it also
    // accounts for one of the two lighted chunks counted below.
    world.Generate(0, 10, 0);
    const std::shared_ptr<Chunk> sky = world.Generate(0, 13, 0);  // world y 104, above 86 + 12
    for (int32_t i = 0; i < sky->BlockCount(); i++) {
        ASSERT_EQ(sky->GetBlockTypeSimple(i), BlockType::Uncalculated);
    }
    // Not even the biomes are looked up for such a chunk: its list keeps null pointers, which
    // readers of biomeData must expect.
    EXPECT_TRUE(std::all_of(sky->biomeData.begin(), sky->biomeData.end(),
                            [](auto* biome) { return biome == nullptr; }));
    EXPECT_EQ(sky->maxBlockHeight.load(), 0);
    // The later passes and the first light still run for it.
    EXPECT_EQ(world.lighting.populated.size(), 2u);
}

// The top chunk of the terrain band (world y 96...103, terrain below 98): the
// pass stops at the first empty row, in the first chunk a world makes as in
// any later one, so untouched cells are stored alike whatever came first.
TEST(TerrainGeneratorTest, EmptyRowsStopThePassWhateverWasMadeBefore) {
    // Holds the cells of the same chunk twice, first from a fresh world and then from one that had
    // already made a chunk. Both worlds share seed and biomes, so a difference could only come
    // from that earlier chunk.
    std::vector<std::vector<BlockType>> cells;
    for (const bool warmFirst : {false, true}) {
        TerrainWorld world(5, W, H, Flat());
        if (warmFirst) {
            world.Generate(0, 9, 0);
        }
        const std::shared_ptr<Chunk> top = world.Generate(0, 12, 0);
        EXPECT_EQ(top->GetBlockTypeSimple(0, 0, 0), BlockType::Air);
        EXPECT_EQ(top->GetBlockTypeSimple(0, 1, 0), BlockType::Uncalculated);
        // Row 0 is air at world y 96 and ends the pass, so the height is 1 although the chunk
        // holds no solid block.
        EXPECT_EQ(top->maxBlockHeight.load(), 1);
        cells.emplace_back();
        for (int32_t raw = 0; raw < top->BlockCount(); raw++) {
            cells.back().push_back(top->GetBlockTypeSimple(raw));
        }
    }
    EXPECT_EQ(cells[0], cells[1]);
}

// A pass that changes nothing and notes what it finds when called: the block at row 1 of the first
// column, how many chunks had been lighted, and how often it ran. The lighting must outlive it, as
// it keeps a reference.
class RecordingPass : public Generators::ChunkGenerationPass {
public:
    explicit RecordingPass(RecordingLighting& lighting) : lighting(lighting) {}
    void Generate(Chunk& chunk) override {
        surfaceSeen = chunk.GetBlockTypeSimple(0, 1, 0);
        lightedBefore = lighting.populated.size();
        calls++;
    }
    RecordingLighting& lighting;
    BlockType surfaceSeen = BlockType::Uncalculated;
    // Starts at a count the test does not expect, so a pass that was never called cannot pass for
    // one called before any lighting.
    size_t lightedBefore = 99;
    int calls = 0;
};

TEST(TerrainGeneratorTest, LaterPassesRunAfterTheTerrainAndBeforeTheFirstLight) {
    TerrainWorld world(5, W, H, Flat());
    RecordingPass pass(world.lighting);
    // The pass has to be added before the chunk is generated to take part in it. In chunk 10, row
    // 1 is world y 81, so seeing water there proves that the terrain was already written.
    world.context.terrain.AddPass(pass);
    const std::shared_ptr<Chunk> chunk = world.Generate(2, 10, 2);
    EXPECT_EQ(pass.calls, 1);
    EXPECT_EQ(pass.surfaceSeen, BlockType::Water);
    EXPECT_EQ(pass.lightedBefore, 0u);
    ASSERT_EQ(world.lighting.populated.size(), 1u);
    EXPECT_EQ(world.lighting.populated[0], chunk.get());
}

TEST(TerrainGeneratorTest, CalculateBiomesFillsOnlyTheBiomeList) {
    TerrainWorld world(5, W, H);
    const std::shared_ptr<Chunk> generated = world.Generate(4, 10, 4);
    const std::shared_ptr<Chunk> loaded = world.Spawn(4, 9, 4);
    world.context.terrain.CalculateBiomes(*loaded);
    // The chunks lie in the same column at different heights, and the lists compare as pointers:
    // the biome depends on x and z alone, and both point at the same Biome objects.
    EXPECT_EQ(loaded->biomeData, generated->biomeData);
    for (int32_t i = 0; i < loaded->BlockCount(); i++) {
        ASSERT_EQ(loaded->GetBlockTypeSimple(i), BlockType::Uncalculated);
    }
}

TEST(TerrainGeneratorTest, AChunkOfAnotherWidthIsRefused) {
    TerrainWorld world(5, W, H);
    GenerationContext other(WorldSeed(5), WorldSettings{}, 8, H);
    Content::ConfigureWorldGeneration(other.biomeManager);
    ASSERT_TRUE(other.Initialise());
    // Capturing starts after the second context is set up, so only messages from the refusal
    // itself are caught.
    Engine::LogCapture log;
    const std::shared_ptr<Chunk> chunk = world.Spawn(0, 10, 0);
    other.terrain.GenerateTerrain(*chunk);
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Error, "of width 4 from a generator made for width 8"));
    EXPECT_EQ(chunk->GetBlockTypeSimple(0, 0, 0), BlockType::Uncalculated);
}

// Runs the height steps by hand in their required order: prepare the columns, generate the
// heights, then smooth them. The second half repeats this with default settings and expects a
// change, which shows that the first half's equality comes from the radius and not from a
// smoothing step that does nothing.
TEST(TerrainGeneratorTest, SmoothingWithRadiusZeroLeavesTheHeightsAlone) {
    WorldSettings settings;
    settings.smoothingSize = 0;
    auto context = MakeContext(99, settings, W, H);
    auto& terrain = context->terrain;
    terrain.PrepareColumns(-40, 12);  // looks up the biomes
    terrain.GenerateHeightMap(-40, 12);
    // Has to be a copy, since smoothing works on the map that HeightMap returns.
    const std::vector<double> before = terrain.HeightMap();
    terrain.SmoothHeightMap();
    EXPECT_EQ(terrain.HeightMap(), before);
    for (const double height : before) {
        // A NaN is unequal to itself and would already fail the comparison above; this check names
        // the cause.
        EXPECT_FALSE(std::isnan(height));
    }

    auto smoothing = MakeContext(99, WorldSettings{}, W, H);
    smoothing->terrain.PrepareColumns(-40, 12);
    smoothing->terrain.GenerateHeightMap(-40, 12);
    const std::vector<double> rough = smoothing->terrain.HeightMap();
    smoothing->terrain.SmoothHeightMap();
    EXPECT_NE(smoothing->terrain.HeightMap(), rough);
}

TEST(TerrainGeneratorTest, SampleNoiseRangeIsOneHalfEvenWhereTheNoiseIsZero) {
    auto context = MakeContext(0, WorldSettings{}, W, H);
    EXPECT_EQ(Generators::SimplexNoise::Noise(0.0, 0.0, 0.0), 0.0);
    EXPECT_EQ(context->terrain.SampleNoiseRange(0, 0, 0), 0.5f);
    std::mt19937 random(3);
    for (int i = 0; i < 50; i++) {
        // The cast comes before the subtraction because the generator's numbers are unsigned: 5 -
        // 1000 would wrap round instead of giving -995. The coordinates run from -1000 to 999.
        const int32_t x = static_cast<int32_t>(random() % 2000) - 1000;
        const int32_t z = static_cast<int32_t>(random() % 2000) - 1000;
        // The same half is expected wherever the point lies; the tolerance covers float rounding.
        EXPECT_NEAR(context->terrain.SampleNoiseRange(x, 80, z), 0.5f, 1e-5f);
    }
}

}  // namespace
