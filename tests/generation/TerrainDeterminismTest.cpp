#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "TerrainTestSupport.h"

namespace {

using namespace Delvemark;
using namespace GenerationTesting;

struct ChunkPosition {
    int32_t x, y, z;
};

// Untouched cells must be stored alike whatever was generated first: the
// comparison below counts Air against Uncalculated apart.
BlockType Comparable(BlockType type) {
    return type == BlockType::Uncalculated ? BlockType::Air : type;
}

TEST(TerrainDeterminismTest, ChunksAreTheSameInAnyOrderOfGeneration) {
    std::vector<ChunkPosition> positions;
    for (int32_t y = 3; y >= 0; y--) {  // the sky chunks first in the first world
        for (int32_t x = -1; x <= 1; x++) {
            for (int32_t z = -1; z <= 1; z++) {
                positions.push_back({x, y, z});
            }
        }
    }
    std::vector<ChunkPosition> shuffled = positions;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    std::reverse(shuffled.begin(), shuffled.end());

    TerrainWorld first(424242, 16, 32);
    TerrainWorld second(424242, 16, 32);
    std::vector<std::shared_ptr<Chunk>> firstChunks;
    std::vector<std::shared_ptr<Chunk>> secondChunks(positions.size());
    for (const ChunkPosition& p : positions) {
        firstChunks.push_back(first.Generate(p.x, p.y, p.z));
    }
    for (const ChunkPosition& p : shuffled) {
        const auto at = std::find_if(positions.begin(), positions.end(), [&p](auto& q) {
            return q.x == p.x && q.y == p.y && q.z == p.z;
        });
        secondChunks[static_cast<size_t>(at - positions.begin())] = second.Generate(p.x, p.y, p.z);
    }

    int airAgainstUncalculated = 0;
    for (size_t c = 0; c < positions.size(); c++) {
        const Chunk& a = *firstChunks[c];
        const Chunk& b = *secondChunks[c];
        for (size_t i = 0; i < a.biomeData.size(); i++) {
            ASSERT_EQ(a.biomeData[i]->type, b.biomeData[i]->type);
        }
        for (int32_t i = 0; i < a.BlockCount(); i++) {
            const BlockType left = a.GetBlockTypeSimple(i);
            const BlockType right = b.GetBlockTypeSimple(i);
            ASSERT_EQ(Comparable(left), Comparable(right))
                << "chunk " << a.ToString() << " cell " << i;
            airAgainstUncalculated += left != right ? 1 : 0;
        }
    }
    // The first world began with a sky chunk: its untouched cells are stored
    // as in every other chunk, not as Air.
    EXPECT_EQ(airAgainstUncalculated, 0);
}

TEST(TerrainDeterminismTest, TheSameChunkTwiceGivesTheSameBlocks) {
    TerrainWorld first(-31, 16, 32);
    TerrainWorld second(-31, 16, 32);
    second.Generate(9, 2, 9);  // something else first
    const auto a = first.Generate(-3, 2, 5);
    const auto b = second.Generate(-3, 2, 5);
    EXPECT_EQ(ChunkHash(*a), ChunkHash(*b));
}

// Guards against accidental changes to the world. Carvers and decorations
// will change these values when they join the pass.
TEST(TerrainDeterminismTest, GoldenChunkHashes) {
    const struct {
        int32_t seed;
        ChunkPosition chunk;
        uint64_t hash;
    } cases[] = {
        {1234, {0, 2, 0}, 17692484213514402455ull},
        {666, {5, 2, -3}, 17618139787356075118ull},
        {-5, {-7, 2, 11}, 6034108892160931749ull},
        {2147483647, {3, 0, 3}, 10604306224463310155ull},
        {1234, {1, 3, 1}, 15423601863436392485ull},
    };
    for (const auto& c : cases) {
        TerrainWorld world(c.seed, 16, 32);
        world.Generate(0, 2, 1);  // the same warm-up for every case
        const auto chunk = world.Generate(c.chunk.x, c.chunk.y, c.chunk.z);
        EXPECT_EQ(ChunkHash(*chunk), c.hash) << "seed " << c.seed << " chunk " << chunk->ToString();
    }
}

}  // namespace
