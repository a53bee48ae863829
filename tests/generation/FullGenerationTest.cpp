#include <gtest/gtest.h>

#include <chrono>

#include "content/GeneratedWorld.h"
#include "generation/ChunkWorld.h"
#include "generation/GenerationTestSupport.h"
#include "generation/TerrainTestSupport.h"
#include "world/BlockDatabase.h"
#include "world/Chunk.h"

using namespace Delvemark;
using Delvemark::Content::GeneratedWorld;

namespace {

// Generates the 3 x 3 chunk columns around (cx, cz), rows 0...3, row by row
// in a fixed order, and hashes the blocks and facings of the centre column.
uint64_t CentreColumnHash(GeneratedWorld& world, int32_t cx, int32_t cz) {
    for (int32_t y = 0; y < 4; y++) {
        for (int32_t z = cz - 1; z <= cz + 1; z++) {
            for (int32_t x = cx - 1; x <= cx + 1; x++) {
                world.Generate(x, y, z);
            }
        }
    }
    uint64_t hash = GenerationTesting::FnvOffset;
    for (int32_t y = 0; y < 4; y++) {
        const auto chunk = world.Find(cx, y, cz);
        for (int32_t raw = 0; raw < chunk->BlockCount(); raw++) {
            hash = GenerationTesting::Fnv1a(
                hash, static_cast<uint32_t>(chunk->GetBlockTypeSimple(raw)), 2);
            hash = GenerationTesting::Fnv1a(
                hash, static_cast<uint32_t>(static_cast<int32_t>(chunk->GetBlockDirection(raw))),
                1);
        }
    }
    return hash;
}

// A change to terrain, carvers, ores, trees, decorations or structures, or to
// their content, changes these.
TEST(FullGenerationTest, GoldenWorldHashes) {
    Engine::Log::SetConsoleEnabled(false);
    const struct {
        int32_t seed, cx, cz;
        uint64_t hash;
    } cases[] = {{1234, 0, 0, 5150110348411943541ull},
                 {666, 5, -3, 11617259910073434082ull},
                 {-5, 40, 17, 995247018601343617ull}};
    for (const auto& c : cases) {
        GeneratedWorld world({c.seed});
        ASSERT_TRUE(world.IsReady()) << world.Error();
        EXPECT_EQ(CentreColumnHash(world, c.cx, c.cz), c.hash) << "seed " << c.seed;
    }
}

// The terrain's golden chunks, now with caves, ravines, ores, trees, plants
// and structures, after the same warm-up chunk.
TEST(FullGenerationTest, GoldenChunkHashes) {
    Engine::Log::SetConsoleEnabled(false);
    const struct {
        int32_t seed, x, y, z;
        uint64_t hash;
    } cases[] = {
        {1234, 0, 2, 0, 2277013002740165281ull},
        {666, 5, 2, -3, 125207819516742690ull},
        {-5, -7, 2, 11, 15992741074009626023ull},
        {2147483647, 3, 0, 3, 6530642549619240689ull},
        // Above the sea-level row and the ore heights: the terrain's own hash.
        {1234, 1, 3, 1, 15423601863436392485ull},
    };
    for (const auto& c : cases) {
        GeneratedWorld world({c.seed});
        world.Generate(0, 2, 1);
        const auto chunk = world.Generate(c.x, c.y, c.z);
        EXPECT_EQ(GenerationTesting::ChunkHash(*chunk), c.hash)
            << "seed " << c.seed << " chunk " << chunk->ToString();
    }
}

// Mountain chunks whose ground height rises past the highest row the terrain
// fills: every herd asked for stands on the highest block of its column
// (plants aside, which herds trample).
TEST(FullGenerationTest, HerdsOnMountainsStandOnTheHighestBlock) {
    Engine::Log::SetConsoleEnabled(false);
    const struct { int32_t seed, x, z; } cases[] = {{7, -7, 26}, {42, -4, -13}, {-5, -28, 5}};
    for (const auto& c : cases) {
        Testing::RecordingHerds herds;
        GeneratedWorld world({c.seed, 16, 32, 24, &herds});
        ASSERT_TRUE(world.IsReady()) << world.Error();
        const auto chunk = world.Generate(c.x, 2, c.z);
        const auto above = world.Generate(c.x, 3, c.z);
        ASSERT_FALSE(herds.requests.empty()) << "seed " << c.seed;
        for (const Testing::HerdRequest& herd : herds.requests) {
            int32_t top = -1;
            for (int32_t y = 63; y >= 0 && top < 0; y--) {
                const Chunk& holder = y >= 32 ? *above : *chunk;
                const BlockType type = holder.GetBlockTypeSimple(herd.x, y % 32, herd.z);
                if (type > BlockType::Air && !BlockDatabase::Find(type).isDecoration) {
                    top = y;
                }
            }
            EXPECT_EQ(herd.y, top + 1)
                << "seed " << c.seed << " column " << herd.x << "," << herd.z;
        }
    }
}

// Chunk columns by distance from the centre, each top down (as streaming
// does), against rows bottom up: every chunk comes out the same, cell for
// cell, untouched cells and facings included.
TEST(FullGenerationTest, TwoGenerationOrdersGiveTheSameChunks) {
    Engine::Log::SetConsoleEnabled(false);
    GeneratedWorld rowsFirst({7});
    GeneratedWorld streamed({7});
    const int32_t cx = -30, cz = 12;
    for (int32_t y = 0; y < 4; y++) {
        for (int32_t z = cz - 2; z < cz + 2; z++) {
            for (int32_t x = cx - 2; x < cx + 2; x++) {
                rowsFirst.Generate(x, y, z);
            }
        }
    }
    for (int32_t ring = 0; ring <= 2; ring++) {
        for (int32_t z = cz - 2; z < cz + 2; z++) {
            for (int32_t x = cx - 2; x < cx + 2; x++) {
                if (std::max(std::abs(x - cx), std::abs(z - cz)) != ring) {
                    continue;
                }
                for (int32_t y = 3; y >= 0; y--) {
                    streamed.Generate(x, y, z);
                }
            }
        }
    }
    int32_t differing = 0;
    for (int32_t y = 0; y < 4; y++) {
        for (int32_t z = cz - 2; z < cz + 2; z++) {
            for (int32_t x = cx - 2; x < cx + 2; x++) {
                const auto a = rowsFirst.Find(x, y, z);
                const auto b = streamed.Find(x, y, z);
                ASSERT_TRUE(a && b);
                for (int32_t raw = 0; raw < a->BlockCount(); raw++) {
                    if (a->GetBlockTypeSimple(raw) != b->GetBlockTypeSimple(raw) ||
                        a->GetBlockDirection(raw) != b->GetBlockDirection(raw)) {
                        differing++;
                        break;
                    }
                }
            }
        }
    }
    EXPECT_EQ(differing, 0);
    // The area does carve and decorate, with features from chunks never generated.
    EXPECT_GT(rowsFirst.generator->total.carvedCells, 0);
    EXPECT_GT(rowsFirst.generator->featureListsMade, rowsFirst.generator->chunksGenerated);
}

// Caches that forget nearly everything at every turn work the same natural
// chunks, feature lists and terrain columns out again and again: every chunk
// comes out as with the game's own cache sizes.
TEST(FullGenerationTest, CachesThatKeepAlmostNothingMakeTheSameChunks) {
    Engine::Log::SetConsoleEnabled(false);
    GeneratedWorld kept({7});
    GeneratedWorld forgetful({7});
    forgetful.generator->naturalCapacity = 2;
    forgetful.generator->featureCapacity = 4;
    forgetful.generator->prediction.capacity = 6;
    const int32_t cx = -30, cz = 12;
    int32_t differing = 0;
    for (int32_t x = cx - 1; x <= cx; x++) {
        for (int32_t y = 3; y >= 0; y--) {
            const auto a = kept.Generate(x, y, cz);
            const auto b = forgetful.Generate(x, y, cz);
            for (int32_t raw = 0; raw < a->BlockCount(); raw++) {
                if (a->GetBlockTypeSimple(raw) != b->GetBlockTypeSimple(raw) ||
                    a->GetBlockDirection(raw) != b->GetBlockDirection(raw)) {
                    differing++;
                    break;
                }
            }
        }
    }
    EXPECT_EQ(differing, 0);
    // The small caches did forget, and what they forgot was worked out again.
    EXPECT_GT(forgetful.generator->naturalsMade, kept.generator->naturalsMade);
    EXPECT_GT(forgetful.generator->featureListsMade, kept.generator->featureListsMade);
    EXPECT_GT(forgetful.generator->prediction.columnsMade, kept.generator->prediction.columnsMade);
    EXPECT_GT(kept.generator->total.carvedCells, 0);
}

// A feature list lets its writes go once every chunk it writes into has
// generated, and a chunk's natural blocks go once it has. A chunk generated
// again (unloaded unsaved, then revisited) must still get every feature, as
// with caches that keep everything.
TEST(FullGenerationTest, ChunksGeneratedAgainAfterTheirCachesWereLetGoComeOutAsWithKeptCaches) {
    Engine::Log::SetConsoleEnabled(false);
    GeneratedWorld letGo({7});
    GeneratedWorld kept({7});
    kept.generator->letSpentEntriesGo = false;
    const int32_t cx = -30, cz = 12;
    std::vector<std::shared_ptr<Chunk>> again[2];
    for (int32_t w = 0; w < 2; w++) {
        GeneratedWorld& world = w == 0 ? letGo : kept;
        for (int32_t z = cz - 2; z <= cz + 2; z++) {
            for (int32_t x = cx - 2; x <= cx + 2; x++) {
                for (int32_t y = 3; y >= 0; y--) {
                    world.Generate(x, y, z);
                }
            }
        }
        for (int32_t y = 3; y >= 0; y--) {
            world.manager->RemoveFromWorld(*world.Find(cx, y, cz));
        }
        for (int32_t y = 3; y >= 0; y--) {
            again[w].push_back(world.Generate(cx, y, cz));
        }
    }
    int32_t differing = 0;
    for (size_t i = 0; i < again[0].size(); i++) {
        const Chunk& a = *again[0][i];
        const Chunk& b = *again[1][i];
        for (int32_t raw = 0; raw < a.BlockCount(); raw++) {
            if (a.GetBlockTypeSimple(raw) != b.GetBlockTypeSimple(raw) ||
                a.GetBlockDirection(raw) != b.GetBlockDirection(raw)) {
                differing++;
                break;
            }
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(letGo.generator->featureListsSpent, 0);
    EXPECT_EQ(kept.generator->featureListsSpent, 0);
    EXPECT_LT(letGo.generator->KeptBytes().Total(), kept.generator->KeptBytes().Total());
}

}  // namespace
