#include <gtest/gtest.h>

#include <mutex>

#include "items/BlockLooks.h"
#include "support/TinyWorld.h"

namespace {

using Delvemark::BlockType;
using Delvemark::Index;

// The looks of furnaces and chests go into a chunk only once its blocks are
// all there and no worker holds it; until then the caller keeps trying.
TEST(BlockLooksTest, ALookWaitsForItsChunkAndForTheWorkerThatFillsIt) {
    DelvemarkTests::TinyWorld world;
    Delvemark::ChunkBlockLooks looks(*world.manager);
    const Index region(0, 0, 0);
    const Index chunkIndex(1, 0, 1);
    const Index cell(1, 2, 3);
    EXPECT_FALSE(looks.TrySetBlock(region, chunkIndex, cell, BlockType::FurnaceLit));

    const auto chunk = world.manager->SpawnChunk(region, chunkIndex, 0);
    ASSERT_TRUE(chunk->pipeline.TerrainNeedsGenerated());
    EXPECT_FALSE(looks.TrySetBlock(region, chunkIndex, cell, BlockType::FurnaceLit));

    chunk->pipeline.MarkGenerated();
    {
        std::lock_guard busy(chunk->workerLock);
        EXPECT_FALSE(looks.TrySetBlock(region, chunkIndex, cell, BlockType::FurnaceLit));
    }
    EXPECT_TRUE(looks.TrySetBlock(region, chunkIndex, cell, BlockType::FurnaceLit));
    EXPECT_EQ(chunk->GetBlockTypeSimple(cell), BlockType::FurnaceLit);
    EXPECT_EQ(looks.BlockAt(region, chunkIndex, cell), BlockType::FurnaceLit);
    // Nothing went to the stray blocks that a loading chunk would replay.
    EXPECT_TRUE(world.manager->StrayBlocks(region, chunkIndex).empty());
}

}  // namespace
