/*
 * Runs the decorator over small scripted worlds and checks which writes it records and for which
 * chunk. A test scripts the blocks, fills in the biome and, where needed, the ground heights, then
 * calls Record, which lets the decorator read and write through a FeatureRecorder. The resulting
 * FeatureList groups writes by target chunk, so checks look a target up by place and compare
 * chunk-local positions. Setup has to come before Record, because scripted chunks are kept once
 * made. One test also applies the list to a real chunk, and another skips the decorator to place a
 * structure directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include "content/Trees.h"
#include "generation/Biome.h"
#include "generation/ChunkWorld.h"
#include "generation/Decorator.h"
#include "generation/FeatureApplier.h"
#include "generation/FeatureRecorder.h"
#include "generation/NaturalChunk.h"
#include "generation/NaturalSource.h"
#include "generation/StructureData.h"
#include "generation/TreeGenerator.h"

using namespace Delvemark;
using namespace Delvemark::Generators;
using namespace Delvemark::Testing;
using Delvemark::Biomes::Biome;
using Write = FeatureList::Write;

namespace {

// Chunks as a function of world position makes them, for the recorder.
class ScriptedNaturals final : public NaturalSource {
public:
    BlockAt block = [](int32_t, int32_t, int32_t) { return BlockType::Air; };
    // Takes chunk-local columns, unlike `block`, which takes world positions. It starts empty and
    // must be set before the first chunk is made, since calling an empty std::function throws.
    std::function<Biome*(int32_t, int32_t)> biomeAt;
    int32_t rows = 2;
    // Counts chunks worked out, not requests: asking again for a kept chunk leaves it alone, so 0
    // proves that nothing was read.
    int32_t made = 0;

    const NaturalChunk* Natural(ChunkPlace place) override {
        // With 2 rows, rows 0 and 1 exist, while -1 and 2 give null.
        if (place.row < 0 || place.row >= rows) {
            return nullptr;
        }
        // The first request creates an empty slot, which is then filled. Later requests return the
        // same chunk, so changing `block` afterwards has no effect on it.
        auto& kept = chunks[place.Key()];
        if (!kept) {
            made++;
            kept = std::make_unique<NaturalChunk>();
            kept->Reset(place, W, H);
            for (int32_t raw = 0; raw < W * W * H; raw++) {
                // x runs fastest, then z, then y, with 16 cells to a layer: raw 27 is x 3, z 2, y
                // 1, as 3 + 2 * 4 + 1 * 16 = 27.
                const int32_t x = raw % W, z = (raw % (W * W)) / W, y = raw / (W * W);
                kept->Set(static_cast<size_t>(raw),
                          block(kept->indexX + x, kept->indexY + y, kept->indexZ + z));
            }
            for (int32_t z = 0; z < W; z++) {
                for (int32_t x = 0; x < W; x++) {
                    kept->biomes[static_cast<size_t>(x + z * W)] = biomeAt(x, z);
                }
            }
        }
        return kept.get();
    }

private:
    std::map<uint64_t, std::unique_ptr<NaturalChunk>> chunks;
};

// Sea level 4 in chunks 8 tall: chunk row 0 is the decorated row.
class DecoratorTest : public ChunkWorld {
protected:
    DecoratorTest() {
        WorldSettings settings;
        settings.seaLevel = 4;
        settings.maxTerrainHeight = 12;
        space = GenerationSpace::Make(W, H, settings, WorldSeed(99));
        // Looks the fixture's biomeAt up at call time, so a test can still replace it after
        // construction.
        naturals.biomeAt = [this](int32_t x, int32_t z) { return biomeAt(x, z); };
        plain.minTreeLevel = 0;
        plain.maxTreeLevel = 100;
        trees.seaLevel = 4;
    }

    // Adds one entry to each of six parallel lists, which must stay equally long because one index
    // describes one decoration in all of them. Using the same lower and upper scale makes the
    // scale of a placed decoration predictable.
    static void AddDecoration(Biome& biome, BlockType kind, float perColumn, bool underwater,
                              float scale = 1.0f) {
        biome.decorationTypes.push_back(kind);
        biome.decorationUnderwater.push_back(underwater);
        biome.decoratorSpawnCountPerChunk.push_back(perColumn);
        biome.minDecorationScale.push_back(scale);
        biome.maxDecorationScale.push_back(scale);
        biome.decortionScaleDistribution.emplace_back();
    }

    // Each call gets a new recorder, but the decorator, random source and kept natural chunks
    // carry over from earlier calls in the same test.
    FeatureList Record(int32_t x, int32_t row, int32_t z) {
        FeatureRecorder recorder({x, row, z}, W, H, naturals);
        decorator.Decorate(recorder, random);
        return recorder.Finish();
    }

    // The writes of one kind and block aimed at the chunk at `place`.
    static std::vector<Write> WritesFor(const FeatureList& list, ChunkPlace place, Write::Kind kind,
                                        BlockType data) {
        std::vector<Write> found;
        // A chunk that nothing was written into has no target, so the result is empty, just as
        // when the target holds no matching write.
        if (const FeatureList::Target* target = list.TargetOf(place)) {
            for (uint32_t i = target->begin; i < target->end; i++) {
                const Write& write = list.writes[i];
                // A facing write carries a direction instead of a block, so `data` is ignored for
                // that kind.
                if (write.kind == kind && (kind == Write::Kind::Facing || write.Data() == data)) {
                    found.push_back(write);
                }
            }
        }
        return found;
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
    // Built from the three members above. Members are initialised in declaration order, so those
    // must stay declared before it.
    Decorator decorator{space, trees, structures};
    BrennixFramework::Random random{0};
    ScriptedNaturals naturals;
    Biome plain;
    std::function<Biome*(int32_t, int32_t)> biomeAt = [this](int32_t, int32_t) { return &plain; };
};

TEST_F(DecoratorTest, ADecorationAboveTheTopRowLandsInTheChunkAbove) {
    // Grass on the home chunk's top row: every decoration stands one row higher.
    naturals.block = [](int32_t, int32_t y, int32_t) {
        return y < 7 ? BlockType::Dirt : y == 7 ? BlockType::Grass : BlockType::Air;
    };
    AddDecoration(plain, BlockType::Poppy, 0.5f, false, 0.5f);
    const FeatureList list = Record(0, 0, 0);
    EXPECT_TRUE(WritesFor(list, {0, 0, 0}, Write::Kind::Decoration, BlockType::Poppy).empty());
    // The grass is at row 7, so poppies stand at world row 8, which is local row 0 of chunk row 1.
    const auto poppies = WritesFor(list, {0, 1, 0}, Write::Kind::Decoration, BlockType::Poppy);
    ASSERT_FALSE(poppies.empty());
    for (const Write& write : poppies) {
        EXPECT_EQ(write.y, 0);
        EXPECT_EQ(write.Facing(), Direction::Front);
        ASSERT_TRUE(write.storePlacement);
    }

    // Made on the chunk above, with their facing and placement.
    const auto above = Spawn(0, 1, 0);
    // TargetOf can be dereferenced here because the assertion above has shown that this chunk
    // received writes.
    ApplyFeatures(list, *list.TargetOf({0, 1, 0}), *above);
    const auto cells = CellsOf(*above, BlockType::Poppy);
    EXPECT_FALSE(cells.empty());
    for (const Index& cell : cells) {
        EXPECT_EQ(cell.y, 0);
        EXPECT_EQ(above->GetBlockDirection(cell.x, cell.y, cell.z), Direction::Front);
        const glm::vec4 placement = above->GetDecorationOffsetAndScale(cell.x, cell.y, cell.z);
        // The scale is in w and is exactly 0.5, as both scale limits were. The sideways offset
        // varies, so only its bound of a quarter block is checked.
        EXPECT_FLOAT_EQ(placement.w, 0.5f);
        EXPECT_LE(std::abs(placement.x), 0.25f);
        EXPECT_EQ(placement.y, 0.0f);
    }
}

TEST_F(DecoratorTest, ADecorationTwoRowsUpLandsInTheRightChunk) {
    // The ground lies on the top row of chunk row 1, above the decorated row 0.
    naturals.block = [](int32_t, int32_t y, int32_t) {
        return y < 15 ? BlockType::Dirt : y == 15 ? BlockType::Grass : BlockType::Air;
    };
    // One height for each of the 16 columns, which has to agree with the grass row scripted above.
    decorator.naturalGround.assign(W * W, 15);
    AddDecoration(plain, BlockType::Poppy, 0.5f, false);
    const FeatureList list = Record(0, 0, 0);
    // Plants stand at world row 16, local row 0 of chunk row 2. The scripted source has only rows
    // 0 and 1, so this write is aimed at a chunk that cannot be read.
    const auto poppies = WritesFor(list, {0, 2, 0}, Write::Kind::Decoration, BlockType::Poppy);
    ASSERT_FALSE(poppies.empty());
    for (const Write& write : poppies) {
        EXPECT_EQ(write.y, 0);
    }
    EXPECT_TRUE(WritesFor(list, {0, 1, 0}, Write::Kind::Decoration, BlockType::Poppy).empty());
}

TEST_F(DecoratorTest, WhetherADecorationGrowsUnderWaterIsItsColumnsOwnBiomesChoice) {
    // Sand at row 1 under water up to row 5. Two biomes list their kinds in
    // different orders; only the reeds grow under water, on the sand.
    naturals.block = [](int32_t, int32_t y, int32_t) {
        return y < 1    ? BlockType::Stone
               : y == 1 ? BlockType::Sand
               : y < 6  ? BlockType::Water
                        : BlockType::Air;
    };
    Biome reeds, mixed;
    reeds.grassBlock = mixed.grassBlock = BlockType::Sand;
    // Reed is entry 0 in one biome and entry 1 in the other, whose entry 0 is the dry-land poppy.
    // Looking up the underwater flag with an index from the wrong biome would therefore lose reeds
    // or let poppies through.
    AddDecoration(reeds, BlockType::Reed, 2.0f, true);
    AddDecoration(mixed, BlockType::Poppy, 2.0f, false);
    AddDecoration(mixed, BlockType::Reed, 2.0f, true);
    // Columns 0 and 1 are reeds, 2 and 3 mixed. The x is chunk-local, so each chunk splits the
    // same way.
    biomeAt = [&](int32_t x, int32_t) { return x < 2 ? &reeds : &mixed; };
    const FeatureList list = Record(0, 0, 0);
    EXPECT_TRUE(WritesFor(list, {0, 0, 0}, Write::Kind::Decoration, BlockType::Poppy).empty());
    // Tracked separately, because reeds in just one half would otherwise be enough to pass.
    bool inMixed = false;
    bool inReeds = false;
    for (const Write& write :
         WritesFor(list, {0, 0, 0}, Write::Kind::Decoration, BlockType::Reed)) {
        EXPECT_EQ(write.y, 2);
        (write.x < 2 ? inReeds : inMixed) = true;
    }
    EXPECT_TRUE(inReeds);
    EXPECT_TRUE(inMixed);
}

TEST_F(DecoratorTest, AChunksFeaturesAreTheSameWhateverWasWorkedOutBefore) {
    // Hilly ground: some columns reach into chunk row 1.
    auto top = [](int32_t x, int32_t z) {
        // C++ remainders keep the sign of the dividend, so W is added back: x = -1 gives -1, then
        // 3. The ground pattern thus repeats in every chunk, also at negative positions, and one
        // set of 16 heights describes them all.
        const int32_t lx = ((x % W) + W) % W, lz = ((z % W) + W) % W;
        // Heights run from 4 to 9: column (1, 1) gives 108 % 6 = 0 and so 4, column (1, 2) gives
        // 113 % 6 = 5 and so 9, which lies in chunk row 1.
        return 4 + (3 * lx + 5 * lz + 100) % 6;
    };
    naturals.block = [top](int32_t x, int32_t y, int32_t z) {
        return y < top(x, z)    ? BlockType::Stone
               : y == top(x, z) ? BlockType::Grass
                                : BlockType::Air;
    };
    // z is the outer loop, so the height of column (x, z) ends up at index x + z * W.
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

    const FeatureList first = Record(0, 0, 0);
    // These two calls use the shared random source and make more natural chunks. Neither may
    // influence the second recording of the first chunk.
    Record(1, 0, 0);
    Record(0, 1, 0);
    const FeatureList again = Record(0, 0, 0);
    ASSERT_EQ(first.writes.size(), again.writes.size());
    for (size_t i = 0; i < first.writes.size(); i++) {
        EXPECT_EQ(first.writes[i].Data(), again.writes[i].Data()) << i;
        // Packs a local position into one number, so x 3, y 7, z 2 becomes 20703. Coordinates stay
        // below 100, so different positions cannot collide.
        EXPECT_EQ(first.writes[i].x + 100 * first.writes[i].y + 10000 * first.writes[i].z,
                  again.writes[i].x + 100 * again.writes[i].y + 10000 * again.writes[i].z);
    }
    // Without ore and wood in the list, the comparison above could pass on nearly empty
    // recordings.
    EXPECT_FALSE(WritesFor(first, {0, 0, 0}, Write::Kind::Replace, BlockType::Coal).empty());
    EXPECT_FALSE(WritesFor(first, {0, 0, 0}, Write::Kind::Block, BlockType::OakWood).empty());

    // Herds stand one block above the ground, with a size drawn from the biome's range.
    ASSERT_FALSE(first.herds.empty());
    for (const FeatureList::Herd& herd : first.herds) {
        EXPECT_EQ(herd.animal, AnimalTypes::Zapple);
        EXPECT_GE(herd.size, 2);
        // The upper herd size is exclusive: a range of 2 to 5 gives 2, 3 or 4.
        EXPECT_LT(herd.size, 5);
        EXPECT_GE(herd.y, 5);
    }
}

TEST_F(DecoratorTest, OnlyTheSeaLevelRowGetsPlantsTreesAndHerdsButEveryRowGetsOres) {
    naturals.block = [](int32_t, int32_t y, int32_t) {
        // The grass at row 11 lies inside chunk row 1, so that chunk has a surface to decorate. It
        // is still left bare because sea level 4 falls in chunk row 0.
        return y < 11 ? BlockType::Stone : y == 11 ? BlockType::Grass : BlockType::Air;
    };
    AddDecoration(plain, BlockType::Poppy, 2.0f, false);
    plain.herdTypes = {AnimalTypes::Zapple};
    plain.herdSpawnChance = {40.0f};
    plain.minHerdSize = {1};
    plain.maxHerdSize = {2};
    decorator.oreGenerators = {{BlockType::Iron, BlockType::Stone, 20, 6.0f, 1, 15}};
    const FeatureList upper = Record(0, 1, 0);
    for (const Write& write : upper.writes) {
        EXPECT_EQ(write.kind, Write::Kind::Replace);
        EXPECT_EQ(write.Data(), BlockType::Iron);
    }
    // Guards the loop above, which would also pass with no writes at all.
    EXPECT_FALSE(upper.writes.empty());
    EXPECT_TRUE(upper.herds.empty());
    // Ore veins alone read nothing: the chunks they run through are not worked out.
    EXPECT_EQ(naturals.made, 0);
}

TEST_F(DecoratorTest, GroundPastTheTerrainsTopRowIsTheBlockLeftThere) {
    // The terrain fills rows up to 15 (sea level 4 + 12 - 1), the top of chunk
    // row 1. A column whose ground height lies higher ends at row 15 with the
    // block the rules put there; herds, structures and trees stand on that.
    const int32_t brick = static_cast<int32_t>(BlockType::StoneBrick);
    const std::vector<int32_t> oneBrick = {1, 2, 0, 1, brick};
    std::vector<uint8_t> bytes;
    for (const int32_t value : oneBrick) {
        // Splits each value into four bytes, lowest first, so 1 becomes 1, 0, 0, 0. The cast to
        // unsigned keeps the shift a plain move of bits.
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
        }
    }
    // Only this one path yields a file; every other structure is reported as absent.
    structures.Initialise([&](const std::string& path) {
        return path == "Structures/WeirdHut" ? std::optional(bytes) : std::nullopt;
    });
    Content::ConfigureTrees(trees);
    plain.treeType = TreeType::Oak;
    plain.treesPerChunk = 0.5f;
    plain.herdTypes = {AnimalTypes::Zapple};
    plain.herdSpawnChance = {40.0f};
    plain.minHerdSize = {1};
    plain.maxHerdSize = {2};
    plain.structureTypes = {Structures::WeirdHut};
    plain.structureSpawnChance = {40.0f};
    plain.minStructureSpawnHeight = {-1};
    plain.maxStructureSpawnHeight = {-1};

    const struct {
        const char* name;
        int32_t naturalGround;
        BlockType top;
        bool trees;
    } cases[] = {
        {"surface on the top row", 15, BlockType::Grass, true},
        {"ground past the top, stone left there", 18, BlockType::Stone, false},
        {"ground past the top, dirt that is the grass block", 18, BlockType::Grass, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the chunks kept from the previous case, which would still hold its top block. It
        // also clears biomeAt, so that has to be set again.
        naturals = ScriptedNaturals{};
        naturals.biomeAt = [this](int32_t x, int32_t z) { return biomeAt(x, z); };
        naturals.block = [&c](int32_t, int32_t y, int32_t) {
            return y < 15 ? BlockType::Stone : y == 15 ? c.top : BlockType::Air;
        };
        // In the last two cases this says 18 although the blocks end at row 15, which is the
        // mismatch under test.
        decorator.naturalGround.assign(W * W, c.naturalGround);
        const FeatureList list = Record(0, 0, 0);

        ASSERT_FALSE(list.herds.empty());
        for (const FeatureList::Herd& herd : list.herds) {
            EXPECT_EQ(herd.y, 16);
        }
        int32_t bricks = 0;
        bool wood = false;
        for (const FeatureList::Target& target : list.targets) {
            for (uint32_t i = target.begin; i < target.end; i++) {
                const Write& write = list.writes[i];
                if (write.Data() == BlockType::StoneBrick) {
                    // Turns a local row back into a world row: chunk row 2, local row 0 gives 2 *
                    // 8 + 0 = 16, one above the top block.
                    EXPECT_EQ(target.place.row * H + write.y, 16);
                    bricks++;
                }
                wood = wood || write.Data() == BlockType::OakWood;
            }
        }
        EXPECT_GT(bricks, 0);
        // Trees need the biome's grass block under them, so the stone top gets bricks and herds
        // but no wood.
        EXPECT_EQ(wood, c.trees);
    }
}

TEST_F(DecoratorTest, APlacedTemplateIsCentredAndCrossesChunkBorders) {
    naturals.block = [](int32_t, int32_t y, int32_t) {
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

    FeatureRecorder recorder({0, 0, 0}, W, H, naturals);
    // Centred on (0, 5, 0), the slab covers x and z from -1 to 1. Its 9 bricks split into 4 at
    // home, 2 to the left, 2 behind and 1 in the diagonal chunk.
    structures.PlaceStructure(Structures::WeirdHut, recorder, Index(0, 5, 0));
    const FeatureList list = recorder.Finish();

    const auto home = WritesFor(list, {0, 0, 0}, Write::Kind::Block, BlockType::StoneBrick);
    ASSERT_EQ(home.size(), 4u);
    for (const Write& write : home) {
        EXPECT_EQ(write.y, 5);
        EXPECT_LE(write.x, 1);
        EXPECT_LE(write.z, 1);
    }
    const auto left = WritesFor(list, {-1, 0, 0}, Write::Kind::Block, BlockType::StoneBrick);
    ASSERT_EQ(left.size(), 2u);
    // World x -1 is the last column, local x 3, of the chunk to the left.
    EXPECT_EQ(left[0].x, W - 1);
    const auto back = WritesFor(list, {0, 0, -1}, Write::Kind::Block, BlockType::StoneBrick);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].z, W - 1);
    EXPECT_EQ(WritesFor(list, {-1, 0, -1}, Write::Kind::Block, BlockType::StoneBrick).size(), 1u);
    const auto facing = WritesFor(list, {0, 0, 0}, Write::Kind::Facing, BlockType::Air);
    ASSERT_EQ(facing.size(), 1u);
    EXPECT_EQ(facing[0].x, 0);
    EXPECT_EQ(facing[0].z, 0);
    EXPECT_EQ(facing[0].Facing(), Direction::Right);
}

}  // namespace
