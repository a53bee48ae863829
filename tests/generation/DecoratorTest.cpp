#include <gtest/gtest.h>

#include <cmath>

#include "content/Trees.h"
#include "generation/Biome.h"
#include "generation/ChunkWorld.h"
#include "generation/Decorator.h"
#include "generation/GenerationWriter.h"
#include "generation/StructureData.h"
#include "generation/TreeGenerator.h"

using namespace Delvemark;
using namespace Delvemark::Generators;
using namespace Delvemark::Testing;
using Delvemark::Biomes::Biome;

namespace {

// Sea level 4 in chunks 8 tall: chunk row 0 is the decorated row; the ground
// search starts at world 16.
class DecoratorTest : public ChunkWorld {
protected:
    DecoratorTest() {
        WorldSettings settings;
        settings.seaLevel = 4;
        settings.maxTerrainHeight = 12;
        space = GenerationSpace::Make(W, H, settings, 99);
        terrain.after = [this](Chunk& chunk) {
            chunk.biomeData.assign(W * W, nullptr);
            for (int32_t z = 0; z < W; z++) {
                for (int32_t x = 0; x < W; x++) {
                    chunk.biomeData[static_cast<size_t>(x + z * W)] = biomeAt(x, z);
                }
            }
            GenerationWriter writer(chunk, 16);
            decorator.Decorate(writer, random);
            writer.Finish();
        };
        plain.minTreeLevel = 0;
        plain.maxTreeLevel = 100;
        trees.seaLevel = 4;
    }

    static void AddDecoration(Biome& biome, BlockType kind, float perColumn, bool underwater,
                              float scale = 1.0f) {
        biome.decorationTypes.push_back(kind);
        biome.decorationUnderwater.push_back(underwater);
        biome.decoratorSpawnCountPerChunk.push_back(perColumn);
        biome.minDecorationScale.push_back(scale);
        biome.maxDecorationScale.push_back(scale);
        biome.decortionScaleDistribution.emplace_back();
    }

    std::vector<Index> CellsOf(const Chunk& chunk, BlockType type) const {
        std::vector<Index> cells;
        for (int32_t raw = 0; raw < chunk.BlockCount(); raw++) {
            if (chunk.GetBlockTypeSimple(raw) == type) {
                cells.push_back(chunk.ConvertBlockIndex(raw));
            }
        }
        return cells;
    }

    GenerationSpace space;
    TreeGenerator trees;
    StructureBuilding::StructureData structures;
    RecordingHerds herds;
    Decorator decorator{space, trees, structures, &herds};
    BrennixFramework::Random random{0};
    Biome plain;
    std::function<Biome*(int32_t, int32_t)> biomeAt = [this](int32_t, int32_t) { return &plain; };
};

TEST_F(DecoratorTest, ADecorationAboveTheTopRowIsKeptAndReplayedInTheChunkAbove) {
    // Grass on the home chunk's top row: every decoration stands one row higher.
    terrain.block = [](int32_t, int32_t y, int32_t) {
        return y < 7 ? BlockType::Dirt : y == 7 ? BlockType::Grass : BlockType::Air;
    };
    AddDecoration(plain, BlockType::Poppy, 0.5f, false, 0.5f);
    Generated(0, 0, 0);
    const auto strays = manager->StrayBlocks(Index(0, 0, 0), Index(0, 1, 0));
    ASSERT_FALSE(strays.empty());
    EXPECT_EQ(manager->StrayDirections(Index(0, 0, 0), Index(0, 1, 0)).size(), strays.size());
    for (const RawBlockData& stray : strays) {
        EXPECT_EQ(stray.y, 0);
        EXPECT_EQ(stray.data, BlockType::Poppy);
        EXPECT_TRUE(stray.overwriteExisting);
    }

    const auto above = Generated(0, 1, 0);
    const auto poppies = CellsOf(*above, BlockType::Poppy);
    EXPECT_EQ(poppies.size(), strays.size());
    for (const Index& cell : poppies) {
        EXPECT_EQ(cell.y, 0);
        EXPECT_EQ(above->GetBlockDirection(cell.x, cell.y, cell.z), Direction::Front);
        const glm::vec4 placement = above->GetDecorationOffsetAndScale(cell.x, cell.y, cell.z);
        EXPECT_FLOAT_EQ(placement.w, 0.5f);
        EXPECT_LE(std::abs(placement.x), 0.25f);
        EXPECT_EQ(placement.y, 0.0f);
    }
}

TEST_F(DecoratorTest, ADecorationWrittenIntoAShownChunkAboveMarksItAndQueuesItForLight) {
    terrain.block = [](int32_t, int32_t y, int32_t) {
        return y < 7 ? BlockType::Dirt : y == 7 ? BlockType::Grass : BlockType::Air;
    };
    AddDecoration(plain, BlockType::Poppy, 0.5f, false);
    const auto above = Generated(0, 1, 0);
    Settle(*above);
    above->needsSaved = false;
    Generated(0, 0, 0);
    EXPECT_FALSE(CellsOf(*above, BlockType::Poppy).empty());
    EXPECT_TRUE(above->needsSaved);
    EXPECT_TRUE(above->meshNeedsLight);
    EXPECT_EQ(QueuedForLight(*above), 1u);
}

TEST_F(DecoratorTest, ADecorationTwoRowsUpLandsInTheRightChunk) {
    // The ground lies on the top row of chunk row 1, above the decorated row 0.
    terrain.block = [](int32_t, int32_t y, int32_t) {
        return y < 15 ? BlockType::Dirt : y == 15 ? BlockType::Grass : BlockType::Air;
    };
    AddDecoration(plain, BlockType::Poppy, 0.5f, false);
    Generated(0, 1, 0);
    Generated(0, 0, 0);
    const auto strays = manager->StrayBlocks(Index(0, 0, 0), Index(0, 2, 0));
    ASSERT_FALSE(strays.empty());
    for (const RawBlockData& stray : strays) {
        EXPECT_EQ(stray.y, 0);
    }
    EXPECT_TRUE(manager->StrayBlocks(Index(0, 0, 0), Index(0, 1, 0)).empty());
}

TEST_F(DecoratorTest, WhetherADecorationGrowsUnderWaterIsItsColumnsOwnBiomesChoice) {
    // Sand at row 1 under water up to row 5. Two biomes list their kinds in
    // different orders; only the reeds grow under water, on the sand.
    terrain.block = [](int32_t, int32_t y, int32_t) {
        return y < 1    ? BlockType::Stone
               : y == 1 ? BlockType::Sand
               : y < 6  ? BlockType::Water
                        : BlockType::Air;
    };
    Biome reeds, mixed;
    reeds.grassBlock = mixed.grassBlock = BlockType::Sand;
    AddDecoration(reeds, BlockType::Reed, 2.0f, true);
    AddDecoration(mixed, BlockType::Poppy, 2.0f, false);
    AddDecoration(mixed, BlockType::Reed, 2.0f, true);
    biomeAt = [&](int32_t x, int32_t) { return x < 2 ? &reeds : &mixed; };
    const auto home = Generated(0, 0, 0);
    const auto grown = CellsOf(*home, BlockType::Reed);
    EXPECT_TRUE(CellsOf(*home, BlockType::Poppy).empty());
    bool inMixed = false;
    bool inReeds = false;
    for (const Index& cell : grown) {
        EXPECT_EQ(cell.y, 2);
        (cell.x < 2 ? inReeds : inMixed) = true;
    }
    EXPECT_TRUE(inReeds);
    EXPECT_TRUE(inMixed);
}

TEST_F(DecoratorTest, AChunkComesOutTheSameWhetherOrNotTheChunkAboveExisted) {
    // Hilly ground: some columns reach into chunk row 1, where the home chunk
    // cannot see their top unless that chunk exists.
    auto top = [](int32_t x, int32_t z) { return 4 + (3 * x + 5 * z + 100) % 6; };
    terrain.block = [top](int32_t x, int32_t y, int32_t z) {
        return y < top(x, z)    ? BlockType::Stone
               : y == top(x, z) ? BlockType::Grass
                                : BlockType::Air;
    };
    for (int32_t z = 0; z < W; z++) {
        for (int32_t x = 0; x < W; x++) {
            decorator.naturalGround.push_back(top(x, z));
        }
    }
    Content::ConfigureTrees(trees);
    plain.treeType = TreeType::Oak;
    plain.treesPerChunk = 0.5f;
    AddDecoration(plain, BlockType::GrassDecoration, 1.0f, false, 0.6f);
    plain.herdTypes = {AnimalTypes::Zapple};
    plain.herdSpawnChance = {40.0f};
    plain.minHerdSize = {2};
    plain.maxHerdSize = {5};
    decorator.oreGenerators = {{BlockType::Coal, BlockType::Stone, 12, 8.0f, 1, 8}};

    std::vector<std::vector<BlockType>> results;
    for (const bool aboveFirst : {true, false}) {
        manager = MakeManager();
        if (aboveFirst) {
            Generated(0, 1, 0);
        }
        const auto home = Generated(0, 0, 0);
        std::vector<BlockType> cells;
        for (int32_t raw = 0; raw < home->BlockCount(); raw++) {
            cells.push_back(home->GetBlockTypeSimple(raw));
        }
        results.push_back(cells);
        EXPECT_FALSE(CellsOf(*home, BlockType::Coal).empty());
        EXPECT_FALSE(CellsOf(*home, BlockType::OakWood).empty());
    }
    ASSERT_EQ(results[0].size(), results[1].size());
    for (size_t raw = 0; raw < results[0].size(); raw++) {
        EXPECT_EQ(results[0][raw], results[1][raw])
            << "cell " << raw << " x " << raw % W << " z " << (raw % (W * W)) / W << " y "
            << raw / (W * W);
    }
    // Herds stand one block above the ground, with a size drawn from the biome's range.
    ASSERT_FALSE(herds.requests.empty());
    for (const HerdRequest& herd : herds.requests) {
        EXPECT_EQ(herd.animal, AnimalTypes::Zapple);
        EXPECT_GE(herd.size, 2);
        EXPECT_LT(herd.size, 5);
        EXPECT_GE(herd.y, 5);
        EXPECT_EQ(herd.chunk, Index(0, 0, 0));
    }
}

TEST_F(DecoratorTest, OnlyTheSeaLevelRowGetsPlantsTreesAndHerdsButEveryRowGetsOres) {
    terrain.block = [](int32_t, int32_t y, int32_t) {
        return y < 11 ? BlockType::Stone : y == 11 ? BlockType::Grass : BlockType::Air;
    };
    AddDecoration(plain, BlockType::Poppy, 2.0f, false);
    plain.herdTypes = {AnimalTypes::Zapple};
    plain.herdSpawnChance = {40.0f};
    plain.minHerdSize = {1};
    plain.maxHerdSize = {2};
    decorator.oreGenerators = {{BlockType::Iron, BlockType::Stone, 20, 6.0f, 1, 15}};
    const auto upper = Generated(0, 1, 0);
    EXPECT_TRUE(CellsOf(*upper, BlockType::Poppy).empty());
    EXPECT_FALSE(CellsOf(*upper, BlockType::Iron).empty());
    EXPECT_TRUE(herds.requests.empty());
}

TEST_F(DecoratorTest, APlacedTemplateIsCentredAndCrossesChunkBorders) {
    terrain.block = [](int32_t, int32_t y, int32_t) {
        return y < 4 ? BlockType::Stone : BlockType::Air;
    };
    // A 3 x 3 slab with the centre facing Right, on a 16-wide layout.
    const int32_t brick = static_cast<int32_t>(BlockType::StoneBrick);
    const std::vector<int32_t> values = {3,
                                         10,
                                         4,
                                         3,
                                         brick,
                                         13,
                                         1,
                                         3,
                                         brick,
                                         13,
                                         1,
                                         3,
                                         brick,
                                         17,
                                         0,
                                         1,
                                         static_cast<int32_t>(Direction::Right)};
    std::vector<uint8_t> bytes;
    for (const int32_t value : values) {
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
        }
    }
    structures.Initialise([&](const std::string& path) {
        return path == "Structures/WeirdHut" ? std::optional(bytes) : std::nullopt;
    });
    ASSERT_TRUE(structures.HasTemplate(Structures::WeirdHut));

    const auto home = Generated(0, 0, 0);
    const auto left = Generated(-1, 0, 0);
    GenerationWriter writer(*home, 16);
    structures.PlaceStructure(Structures::WeirdHut, writer, Index(0, 5, 0));
    writer.Finish();

    for (const int32_t x : {0, 1}) {
        for (const int32_t z : {0, 1}) {
            EXPECT_EQ(home->GetBlockTypeSimple(x, 5, z), BlockType::StoneBrick);
        }
        EXPECT_EQ(left->GetBlockTypeSimple(W - 1, 5, x), BlockType::StoneBrick);
    }
    EXPECT_EQ(home->GetBlockTypeSimple(2, 5, 0), BlockType::Air);
    EXPECT_EQ(home->GetBlockDirection(0, 5, 0), Direction::Right);
    // Back and back-left do not exist yet: their cells wait as stray data.
    const auto back = manager->StrayBlocks(Index(0, 0, 0), Index(0, 0, -1));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].z, W - 1);
    EXPECT_EQ(back[0].y, 5);
    EXPECT_EQ(manager->StrayBlocks(Index(0, 0, 0), Index(-1, 0, -1)).size(), 1u);
    // Still waiting for its first light: queued once, by its own generation.
    EXPECT_TRUE(left->meshNeedsLight);
    EXPECT_EQ(QueuedForLight(*left), 1u);
}

}  // namespace
