/*
 * Checks what becomes of the blocks that generating one chunk writes into itself and its
 * neighbours. A test builds chunks through the fixture, gives a writer positions measured from the
 * home chunk, and reads the result back in the target chunk's own coordinates. A write to a
 * neighbour lands, is dropped or is kept for later, depending on whether that chunk is open,
 * closed or not generated yet. Finish ends a pass and queues the light work, and kept writes are
 * made once the target has its terrain.
 */
#include <gtest/gtest.h>

#include "generation/ChunkWorld.h"
#include "generation/GenerationWriter.h"
#include "generation/PendingWrites.h"
#include "world/GenerationScope.h"

using namespace Delvemark;
using namespace Delvemark::Generators;
using namespace Delvemark::Testing;

namespace {

// Fresh terrain is stone in rows 0 to 3, while a chunk loaded from storage is stone brick in rows
// 0 to 5, so the block found tells which source filled a chunk.
class GenerationWriterTest : public ChunkWorld {
protected:
    GenerationWriterTest() {
        terrain.block = [](int32_t, int32_t y, int32_t) {
            return y < 4 ? BlockType::Stone : BlockType::Air;
        };
        storage.block = [](int32_t, int32_t y, int32_t) {
            return y < 6 ? BlockType::StoneBrick : BlockType::Air;
        };
    }
};

TEST_F(GenerationWriterTest, WritesGoWhereTheirChunkAllowsThem) {
    const auto home = Generated(0, 0, 0);
    const auto right = Generated(1, 0, 0);  // generated: takes the write
    // Has to be set before the chunk at (0, 0, 1) is made, so that it is loaded and not generated.
    storage.saved = {Index(0, 0, 1)};
    const auto front = Generated(0, 0, 1);  // from disk: closed
    const auto back = Generated(0, 0, -1);  // generated, then edited in play
    back->SetBlock(1, 4, 1, BlockType::Torch);
    const auto top = Spawn(0, 1, 0);  // exists, not generated yet
    ASSERT_FALSE(right->closedToGeneration);
    ASSERT_TRUE(front->closedToGeneration);
    ASSERT_TRUE(back->closedToGeneration);

    GenerationWriter writer(*home, 16);
    // Home, right, front, back, top, and left (missing), all at row 2.
    writer.SetBlock(1, 2, 1, BlockType::Gold, false, false, true, false);
    // W + 1 is local x 1 in the right chunk, and H + 2 below is row 2 in the top one. A write at
    // -3 lands at local W - 3, and the left chunk is read at local x 1, so the test relies on W
    // being 4.
    writer.SetBlock(W + 1, 2, 1, BlockType::Gold, false, false, true, false);
    writer.SetBlock(1, 2, W + 1, BlockType::Gold, false, false, true, false);
    writer.SetBlock(1, 2, -3, BlockType::Gold, false, false, true, false);
    writer.SetBlock(1, H + 2, 1, BlockType::Gold, false, false, true, false);
    writer.SetBlock(-3, 2, 1, BlockType::Gold, false, false, true, false);
    writer.Finish();

    EXPECT_EQ(home->GetBlockTypeSimple(1, 2, 1), BlockType::Gold);
    EXPECT_EQ(right->GetBlockTypeSimple(1, 2, 1), BlockType::Gold);
    EXPECT_EQ(front->GetBlockTypeSimple(1, 2, 1), BlockType::StoneBrick);
    EXPECT_EQ(back->GetBlockTypeSimple(1, 2, 1), BlockType::Stone);
    EXPECT_EQ(top->GetBlockTypeSimple(1, 2, 1), BlockType::Uncalculated);
    // Dropped are the writes to the closed front and back chunks. Kept as strays are those to the
    // top chunk, which has no terrain yet, and to the missing left one.
    EXPECT_EQ(writer.counters.droppedWrites, 2);
    EXPECT_EQ(writer.counters.strayWrites, 2);
    EXPECT_EQ(manager->StrayBlocks(Index(0, 0, 0), Index(0, 1, 0)).size(), 1u);
    ASSERT_EQ(manager->StrayBlocks(Index(0, 0, 0), Index(-1, 0, 0)).size(), 1u);

    // The kept writes land when their chunks generate, over the terrain.
    manager->GenerateChunkTerrain(*top, 0);
    EXPECT_EQ(top->GetBlockTypeSimple(1, 2, 1), BlockType::Gold);
    const auto left = Generated(-1, 0, 0);
    EXPECT_EQ(left->GetBlockTypeSimple(1, 2, 1), BlockType::Gold);
}

TEST_F(GenerationWriterTest, CavesAndTreesDoNotCutThroughASavedHouse) {
    storage.saved = {Index(1, 0, 0)};
    const auto house = Generated(1, 0, 0);
    const auto home = Generated(0, 0, 0);
    GenerationWriter writer(*home, 16);
    // The first W columns fall in the home chunk and the rest in the saved house, so the same
    // writes meet an open and a closed chunk.
    for (int32_t x = 0; x < 2 * W; x++) {
        writer.SetBlock(x, 2, 2, BlockType::Air, true, false, true, true);          // a tunnel
        writer.SetBlock(x, 5, 2, BlockType::OakLeaves, true, false, false, false);  // a crown
        writer.SetBlock(x, 4, 2, BlockType::OakWood, false, false, true, false);    // a trunk
    }
    writer.Finish();
    for (int32_t x = 0; x < W; x++) {
        EXPECT_EQ(house->GetBlockTypeSimple(x, 2, 2), BlockType::StoneBrick);
        EXPECT_EQ(house->GetBlockTypeSimple(x, 4, 2), BlockType::StoneBrick);
        EXPECT_EQ(house->GetBlockTypeSimple(x, 5, 2), BlockType::StoneBrick);
        EXPECT_EQ(home->GetBlockTypeSimple(x, 2, 2), BlockType::Air);
        EXPECT_EQ(home->GetBlockTypeSimple(x, 5, 2), BlockType::OakLeaves);
    }
    // Three writes in each of the house's W columns; those in the home chunk are not counted.
    EXPECT_EQ(writer.counters.droppedWrites, 3 * W);
    EXPECT_FALSE(house->needsSaved);
}

TEST_F(GenerationWriterTest, AShownChunkIsQueuedForLightOncePerPass) {
    const auto home = Generated(0, 0, 0);
    const auto right = Generated(1, 0, 0);
    const auto beyond = Generated(2, 0, 0);  // beside the right chunk's far border
    for (const auto& chunk : {home, right, beyond}) {
        Settle(*chunk);
    }
    // Cleared so that the flag found set after the pass comes from the writes below.
    right->needsSaved = false;

    GenerationWriter writer(*home, 16);
    for (int32_t y = 0; y < 4; y++) {
        for (int32_t z = 0; z < W; z++) {
            // Ore-like writes with no mesh update of their own, across the right chunk
            // up to its far border.
            writer.SetBlock(2 * W - 1, y, z, BlockType::Coal, false, false, true, false);
            // Local x 1 lies inside the right chunk, while the write above, at local x W - 1,
            // touches the chunk beyond. The loops make 8 * W writes, yet a chunk may be queued
            // just once.
            writer.SetBlock(W + 1, y, z, BlockType::Coal, false, false, true, false);
        }
    }
    EXPECT_EQ(QueuedForLight(*right), 0u);  // nothing before the pass ends
    writer.Finish();
    EXPECT_EQ(right->GetBlockTypeSimple(W - 1, 0, 0), BlockType::Coal);
    EXPECT_TRUE(right->needsSaved);
    EXPECT_TRUE(right->meshNeedsLight);
    EXPECT_EQ(QueuedForLight(*right), 1u);
    // No block was written into this chunk; a change on the shared border is enough for it to need
    // new light.
    EXPECT_TRUE(beyond->meshNeedsLight);
    EXPECT_EQ(QueuedForLight(*beyond), 1u);
    // The chunk being generated is lit by its own pipeline step.
    EXPECT_EQ(QueuedForLight(*home), 0u);

    // A second pass queues it again, once.
    Settle(*right);
    GenerationWriter again(*home, 16);
    again.SetBlock(W, 1, 1, BlockType::Iron, false, false, true, false);
    again.SetBlock(W, 2, 1, BlockType::Iron, false, false, true, false);
    again.Finish();
    EXPECT_EQ(QueuedForLight(*right), 1u);
}

TEST_F(GenerationWriterTest, CarvingForgetsTheGroundAndRemovesDecorationsOnTop) {
    const auto home = Generated(0, 0, 0);
    home->SetBlockRaw(1, 4, 1, BlockType::GrassDecoration, true);
    EXPECT_EQ(home->GetGroundPosition(1, 1), 4);
    GenerationWriter writer(*home, 16);
    // Carving row 3 takes away the decoration's support, so row 4 is cleared as well. The relight
    // flag is set without waiting for Finish.
    writer.SetBlock(1, 3, 1, BlockType::Air, true, false, true, true);
    EXPECT_EQ(home->GetBlockTypeSimple(1, 3, 1), BlockType::Air);
    EXPECT_EQ(home->GetBlockTypeSimple(1, 4, 1), BlockType::Air);
    EXPECT_TRUE(home->reLightChunk);
    writer.ForgetCarvedGround();
    // Rows 3 and 4 are empty now, which leaves the stone at row 2. The ground was read before the
    // carving, so an answer of 4 here would be stale.
    EXPECT_EQ(home->GetGroundPosition(1, 1), 2);
    EXPECT_EQ(writer.counters.chunkLookups, 1);  // the chunk above, for the guard
}

// If a writer's blocks closed the chunk they land in, later writes from other neighbours would be
// dropped there.
TEST_F(GenerationWriterTest, GenerationWritesDoNotCloseAChunk) {
    const auto home = Generated(0, 0, 0);
    const auto right = Generated(1, 0, 0);
    {
        GenerationWriter writer(*home, 16);
        writer.SetBlock(W, 1, 1, BlockType::Coal, false, false, true, false);
        writer.Finish();
    }
    EXPECT_FALSE(right->closedToGeneration);
    EXPECT_FALSE(home->closedToGeneration);
    right->SetBlock(0, 1, 1, BlockType::Dirt);  // the player
    EXPECT_TRUE(right->closedToGeneration);
}

// A neighbour's writes into a chunk not generated yet wait, and are made at
// the end of that chunk's pass exactly as they would have been made on it.
TEST_F(GenerationWriterTest, PendingWritesLandAsIfWrittenOnTheGeneratedChunk) {
    // Dirt over stone: the vein replaces stone only, the crown fills air only.
    terrain.block = [](int32_t, int32_t y, int32_t) {
        return y < 3 ? BlockType::Stone : y < 5 ? BlockType::Dirt : BlockType::Air;
    };
    auto writeInto = [](GenerationWriter& writer) {
        // Rows 0 to 2 are stone and turn to iron at W + 1. Rows 0 to 4 are solid and refuse the
        // leaves at W + 2, which start at row 5.
        for (int32_t y = 0; y < H; y++) {
            writer.ReplaceBlock(W + 1, y, 1, BlockType::Stone, BlockType::Iron);
            writer.SetBlock(W + 2, y, 2, BlockType::OakLeaves, true, false, false, false);
        }
        writer.SetBlock(W + 3, 1, 3, BlockType::Air, true, false, true, true);
        writer.PlaceDecoration(W, 5, 0, BlockType::Poppy, Direction::Front, glm::vec3(0.1f, 0, 0),
                               0.5f, true);
        writer.SetBlock(W, 4, 3, BlockType::OakWood, false, false, true, false);
    };
    std::vector<std::vector<BlockType>> results;
    for (const bool neighbourFirst : {true, false}) {
        // A new manager keeps the chunks of the first round out of the second.
        manager = MakeManager();
        PendingWrites pending;
        std::shared_ptr<Chunk> neighbour = neighbourFirst ? Generated(1, 0, 0) : nullptr;
        const auto home = Generated(0, 0, 0);
        {
            GenerationWriter writer(*home, 16, &pending);
            writeInto(writer);
            writer.Finish();
        }
        if (!neighbourFirst) {
            // Two writes per row plus the air, the decoration and the trunk. Writes that will
            // change nothing are counted too, because the blocks they would meet are not known
            // until the chunk has terrain.
            EXPECT_EQ(pending.WriteCount(PendingWrites::Key(1, 0, 0)), 2u * H + 3u);
            EXPECT_TRUE(manager->StrayBlocks(Index(0, 0, 0), Index(1, 0, 0)).empty());
            neighbour = Generated(1, 0, 0);
            GenerationWriter own(*neighbour, 16, &pending);
            // Applied after the terrain exists, since the iron and the leaves depend on the block
            // they find.
            own.ApplyPending(pending.Take(PendingWrites::Key(1, 0, 0)));
            own.Finish();
        }
        std::vector<BlockType> cells;
        // Records the whole chunk, so a difference in a cell that is not checked by name still
        // fails the final comparison.
        for (int32_t raw = 0; raw < neighbour->BlockCount(); raw++) {
            cells.push_back(neighbour->GetBlockTypeSimple(raw));
        }
        results.push_back(cells);
        EXPECT_EQ(neighbour->GetBlockTypeSimple(1, 2, 1), BlockType::Iron);
        EXPECT_EQ(neighbour->GetBlockTypeSimple(1, 3, 1), BlockType::Dirt);
        EXPECT_EQ(neighbour->GetBlockTypeSimple(2, 4, 2), BlockType::Dirt);
        EXPECT_EQ(neighbour->GetBlockTypeSimple(2, 6, 2), BlockType::OakLeaves);
        EXPECT_EQ(neighbour->GetBlockTypeSimple(3, 1, 3), BlockType::Air);
        EXPECT_EQ(neighbour->GetBlockTypeSimple(0, 5, 0), BlockType::Poppy);
        EXPECT_EQ(neighbour->GetBlockDirection(0, 5, 0), Direction::Front);
        EXPECT_FLOAT_EQ(neighbour->GetDecorationOffsetAndScale(0, 5, 0).w, 0.5f);
        EXPECT_EQ(neighbour->GetBlockTypeSimple(0, 4, 3), BlockType::OakWood);
    }
    EXPECT_EQ(results[0], results[1]);
}

}  // namespace
