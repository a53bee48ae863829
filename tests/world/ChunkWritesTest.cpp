/*
 * Checks how a single block, direction, state or light write travels through chunks built by the
 * shared world fixture. A write whose local coordinates leave the chunk is carried to the chunk
 * that owns the cell, or kept by the manager as stray data until that chunk is generated. The
 * tests read the results back through the target chunk, the manager's stray lists, the pipeline
 * flags and the recording fakes for objects, player and mesh builder. Order matters: flags and
 * records are cleared just before the write under test, so that what is seen afterwards comes from
 * that write.
 */
#include "world/WorldFixture.h"

namespace Delvemark::Testing {
namespace {

class ChunkWritesTest : public WorldTest {};

struct ForwardCase {
    Index write;        // local write in chunk (1, 0, 1)
    Index targetChunk;  // chunk index the block lands in
    Index targetCell;
};

TEST_F(ChunkWritesTest, WritesOutsideTheChunkLandInTheRightNeighbour) {
    // Coordinates are relative to chunk (1, 0, 1), and the axes are resolved separately. (W, H, 0)
    // leaves through two faces at once and ends at cell (0, 0, 0) of chunk (2, 1, 1). A z of 2 * W
    // + 1 passes two chunks, so it lands in chunk z = 1 + 2 = 3 at cell 1. An x of -W is the far
    // edge case: it is still one chunk away, at cell 0.
    const ForwardCase cases[] = {
        {Index(-1, 5, 3), Index(0, 0, 1), Index(W - 1, 5, 3)},
        {Index(-W, 5, 3), Index(0, 0, 1), Index(0, 5, 3)},
        {Index(W, H, 0), Index(2, 1, 1), Index(0, 0, 0)},
        {Index(2, -1, 0), Index(1, -1, 1), Index(2, H - 1, 0)},
        {Index(1, 2, 2 * W + 1), Index(1, 0, 3), Index(1, 2, 1)},
    };
    std::shared_ptr<Chunk> centre = Generated(1, 0, 1);
    std::vector<std::shared_ptr<Chunk>> around;
    // The whole block of chunks around the centre must be generated first, because a write into a
    // missing chunk would become a stray instead. z runs up to 3 for the case that crosses two
    // chunks.
    for (int32_t y = -1; y <= 1; y++) {
        for (int32_t z = 0; z <= 3; z++) {
            for (int32_t x = 0; x <= 2; x++) {
                if (!(x == 1 && y == 0 && z == 1))
                    around.push_back(Generated(x, y, z));
            }
        }
    }
    for (const ForwardCase& c : cases) {
        SCOPED_TRACE(c.write.ToString());
        centre->SetBlock(c.write.x, c.write.y, c.write.z, BlockType::Stone);
        std::shared_ptr<Chunk> target = manager->GetChunk(Index(0, 0, 0), c.targetChunk);
        ASSERT_TRUE(target);
        EXPECT_EQ(target->GetBlockTypeSimple(c.targetCell), BlockType::Stone);
        // The chunk that receives the block has to be saved, even though the call was made on the
        // centre.
        EXPECT_TRUE(target->pipeline.NeedsSaved());
        EXPECT_EQ(centre->GetBlockType(c.write), BlockType::Stone) << "read follows the same way";
    }
}

TEST_F(ChunkWritesTest, WritesIntoMissingOrUngeneratedChunksBecomeStraysAndShowUpAtGeneration) {
    std::shared_ptr<Chunk> centre = Generated(1, 0, 1);
    std::shared_ptr<Chunk> ungenerated = Spawn(1, 0, 2);  // Front neighbour, not generated
    centre->SetBlock(-1, 3, 1, BlockType::Dirt);          // Left neighbour missing
    centre->SetBlock(2, 3, W, BlockType::Sand);           // into the ungenerated one
    // An ungenerated chunk is not touched by the forwarded write, even though it exists. Its cell
    // stays Uncalculated while the block waits in the manager's list under region and chunk index.
    EXPECT_EQ(ungenerated->GetBlockTypeSimple(2, 3, 0), BlockType::Uncalculated);
    EXPECT_EQ(manager->StrayBlocks(Index(0, 0, 0), Index(0, 0, 1)).size(), 1u);
    EXPECT_EQ(manager->StrayBlocks(Index(0, 0, 0), Index(1, 0, 2)).size(), 1u);

    terrain.groundRow = 5;  // generation fills the rest with stone but keeps the strays
    manager->GenerateChunkTerrain(*ungenerated, 0);
    // The left chunk did not exist when the write was made, so its stray has to survive both the
    // spawning and the generation. Local x = -1 in chunk 1 comes back as x = W - 1 in chunk 0.
    std::shared_ptr<Chunk> left = Generated(0, 0, 1);
    EXPECT_EQ(ungenerated->GetBlockTypeSimple(2, 3, 0), BlockType::Sand);
    EXPECT_EQ(ungenerated->GetBlockTypeSimple(1, 3, 0), BlockType::Stone);
    EXPECT_EQ(left->GetBlockTypeSimple(W - 1, 3, 1), BlockType::Dirt);
    EXPECT_TRUE(manager->StrayBlocks(Index(0, 0, 0), Index(1, 0, 2)).empty());
    EXPECT_EQ(left->maxBlockHeight.load(), 4) << "raised by the replayed block at row 3";
}

// A write forwarded into a chunk while that chunk generates (the main thread
// building at its border, say) is kept until the generation is done, and then
// made on it: nothing stays behind as stray data.
TEST_F(ChunkWritesTest, AWriteArrivingWhileTheChunkGeneratesIsMadeOnIt) {
    const auto left = Generated(0, 0, 0);
    // The hook is set after the left chunk is generated and filters on the chunk index, so the
    // write happens once the right chunk is in the middle of its own generation. Local x = W of
    // the left chunk is x = 0 of the right one.
    terrain.whileGenerating = [&](Chunk& chunk) {
        if (chunk.chunkIndex == Index(1, 0, 0)) {
            left->SetBlock(W, 2, 1, BlockType::StoneBrick);
        }
    };
    const auto right = Generated(1, 0, 0);
    EXPECT_EQ(right->GetBlockTypeSimple(0, 2, 1), BlockType::StoneBrick);
    EXPECT_TRUE(manager->StrayBlocks(Index(0, 0, 0), Index(1, 0, 0)).empty());
    EXPECT_TRUE(right->pipeline.NeedsSaved());
}

TEST_F(ChunkWritesTest, OverwriteRulesOfTheShortForms) {
    std::shared_ptr<Chunk> chunk = Generated(0, 0, 0);
    chunk->SetBlock(1, 1, 1, BlockType::Dirt);
    // Light and save state are consumed here, so that the two flags checked after the refused
    // write must have been raised by it.
    chunk->pipeline.BeginLight();
    chunk->pipeline.TakeUnsaved();
    chunk->SetBlock(Index(1, 1, 1), BlockType::Stone, true);
    EXPECT_EQ(chunk->GetBlockTypeSimple(1, 1, 1), BlockType::Dirt)
        << "no overwrite of a real block";
    // A refused overwrite still asks for saving and lighting. Code that relies on the flags cannot
    // take them as proof that a block changed.
    EXPECT_TRUE(chunk->pipeline.NeedsSaved());
    EXPECT_TRUE(chunk->pipeline.MeshNeedsLight());
    chunk->SetBlock(1, 1, 1, BlockType::Stone);
    EXPECT_EQ(chunk->GetBlockTypeSimple(1, 1, 1), BlockType::Stone)
        << "the four-argument form overwrites";

    std::shared_ptr<Chunk> fresh = Spawn(3, 0, 3);
    // A spawned chunk still holds Uncalculated cells, so the first raw write is stored and the
    // second, without overwrite, is dropped.
    fresh->SetBlockRaw(2, 2, 2, BlockType::Sand, false);
    fresh->SetBlockRaw(2, 2, 2, BlockType::Dirt, false);
    EXPECT_EQ(fresh->GetBlockTypeSimple(2, 2, 2), BlockType::Sand)
        << "raw writes fill Uncalculated only";
    fresh->SetBlockRaw(2, 2, 2, BlockType::Dirt, true);
    EXPECT_EQ(fresh->GetBlockTypeSimple(2, 2, 2), BlockType::Dirt);
}

TEST_F(ChunkWritesTest, CaveCarvingLeavesBlocksAboveTheGroundValueAlone) {
    terrain.groundRow = 3;
    std::shared_ptr<Chunk> chunk = Generated(0, 0, 0);
    ASSERT_EQ(chunk->GetGroundPosition(1, 1), 3);
    // Clears the save flag left by generation, otherwise the check that the refused carve changes
    // nothing could not hold.
    chunk->pipeline.TakeUnsaved();
    // The ground value itself is the boundary: with ground at 3, carving row 3 is refused and
    // carving row 2 goes through.
    chunk->SetBlock(1, 3, 1, BlockType::Air, false, false, true, true);
    EXPECT_EQ(chunk->GetBlockTypeSimple(1, 3, 1), BlockType::Stone);
    EXPECT_FALSE(chunk->pipeline.NeedsSaved()) << "nothing at all changes";
    chunk->SetBlock(1, 2, 1, BlockType::Air, false, false, true, true);
    EXPECT_EQ(chunk->GetBlockTypeSimple(1, 2, 1), BlockType::Air);
    EXPECT_TRUE(chunk->pipeline.ReLightChunk());
}

TEST_F(ChunkWritesTest, CarvingUnderADecorationRemovesIt) {
    terrain.groundRow = 3;
    std::shared_ptr<Chunk> chunk = Generated(0, 0, 0);
    chunk->SetBlockRaw(1, 4, 1, BlockType::GrassDecoration, true);
    chunk->SetBlock(1, 2, 1, BlockType::Air, false, false, true, true);
    // Row 3 is emptied with a raw write so that it is Air whatever the carving rule decides about
    // it. The decoration at row 4 then has nothing beneath it.
    chunk->SetBlockRaw(1, 3, 1, BlockType::Air, true);
    chunk->SetBlock(1, 3, 1, BlockType::Air, false, false, true, true);
    EXPECT_EQ(chunk->GetBlockTypeSimple(1, 4, 1), BlockType::Air);
}

TEST_F(ChunkWritesTest, BadTypesAndDirectionsAreRefusedBeforeTheyAreStored) {
    Engine::LogCapture log;
    std::shared_ptr<Chunk> chunk = Generated(0, 0, 0);
    chunk->SetBlock(1, 1, 1, BlockType::Dirt);
    // The values lie just past the table, far past it and below zero. All four write paths must
    // refuse them, and the Dirt stored beforehand would reveal one that did not.
    for (int32_t bad : {81, 200, 65000, -1}) {
        SCOPED_TRACE(bad);
        chunk->SetBlock(1, 1, 1, static_cast<BlockType>(bad));
        chunk->SetBlockSimple(chunk->ConvertBlockIndex(1, 1, 1), static_cast<BlockType>(bad), true);
        chunk->SetBlockRaw(1, 1, 1, static_cast<BlockType>(bad), true);
        chunk->SetBlockRawNoLight(chunk->ConvertBlockIndex(1, 1, 1), static_cast<BlockType>(bad));
        EXPECT_EQ(chunk->GetBlockTypeSimple(1, 1, 1), BlockType::Dirt);
    }
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Adding bad block: Last"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Adding bad block: 65000"));

    chunk->SetBlockDirection(1, 1, 1, Direction::Left);
    // Both signs are tried, because the accepted directions run from -5 to 5: 6 and -6 are the
    // first values outside.
    for (int32_t bad : {6, -6, 100, -128}) {
        chunk->SetBlockDirection(1, 1, 1, static_cast<Direction>(bad));
        chunk->SetBlockDirectionSimple(chunk->ConvertBlockIndex(1, 1, 1),
                                       static_cast<Direction>(bad));
        EXPECT_EQ(chunk->GetBlockDirection(1, 1, 1), Direction::Left);
    }
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Adding bad block direction: 6"));
    // A negative direction inside the range is legal and must keep its sign when stored and read
    // back.
    chunk->SetBlockDirectionSimple(1, 1, 1, static_cast<Direction>(-5));
    EXPECT_EQ(static_cast<int32_t>(chunk->GetBlockDirection(1, 1, 1)), -5);

    // Too large values are dropped, not narrowed. Cut to 16 and 8 bits they would read back as
    // 4464 and 44 instead of 0.
    chunk->SetBlockState(1, 1, 1, 70000);
    chunk->SetLightValue(0, 300);
    EXPECT_EQ(chunk->GetBlockState(1, 1, 1), 0);
    EXPECT_EQ(chunk->GetLightValue(0), 0);
}

TEST_F(ChunkWritesTest, DefinitionLookupsNeverPassTheTable) {
    // A type outside the table yields the Uncalculated definition, so callers get a usable entry
    // instead of reading past the end.
    EXPECT_EQ(database.GetBlock(static_cast<BlockType>(81)).type, BlockType::Uncalculated);
    EXPECT_EQ(database.GetBlock(-7).type, BlockType::Uncalculated);
    EXPECT_EQ(database.GetBlock(70000).type, BlockType::Uncalculated);
    EXPECT_EQ(database.GetBlock(BlockType::Reed).type, BlockType::Reed);
    std::shared_ptr<Chunk> chunk = Generated(0, 0, 0);
    EXPECT_EQ(chunk->GetBlock(-1, 0, 0).type, BlockType::Uncalculated) << "missing neighbour";
}

TEST_F(ChunkWritesTest, LightObjectsFollowEveryTypeChange) {
    std::shared_ptr<Chunk> chunk = Generated(0, 0, 0);
    const std::string at = Index(1, 1, 1).ToString();
    chunk->SetBlock(1, 1, 1, BlockType::Torch);
    EXPECT_EQ(objects.Count("AddLight " + at), 1u);
    chunk->SetBlock(1, 1, 1, BlockType::Torch);
    EXPECT_EQ(objects.Count("AddLight " + at), 1u)
        << "rewriting the same type adds no second light";
    chunk->SetBlock(1, 1, 1, BlockType::Stone);
    EXPECT_EQ(objects.Count("DestroyLightSource " + at), 1u) << "replaced by a non-Air block";

    chunk->SetBlock(2, 1, 1, BlockType::Furnace);
    // Three rounds of lighting and going out must give three added and three destroyed lights. A
    // missed removal would leave lights piling up on one cell.
    for (int i = 0; i < 3; i++) {
        chunk->SetBlock(2, 1, 1, BlockType::FurnaceLit);
        chunk->SetBlock(2, 1, 1, BlockType::Furnace);
    }
    const std::string furnace = Index(2, 1, 1).ToString();
    EXPECT_EQ(objects.Count("AddLight " + furnace), 3u);
    EXPECT_EQ(objects.Count("DestroyLightSource " + furnace), 3u);
    // Clearing the cell to Air is recorded as DestroyObject, unlike the change to another block
    // type above.
    chunk->SetBlock(2, 1, 1, BlockType::Air);
    EXPECT_EQ(objects.Count("DestroyObject " + furnace), 1u);
}

TEST_F(ChunkWritesTest, OnlyPlayerWritesReadTheFacing) {
    std::shared_ptr<Chunk> chunk = Generated(0, 0, 0);
    player.facing = Direction::Back;
    // The same kind of write is made from another thread and then from the test's own thread. The
    // first must not read the player's facing and gets Top, the second reads it once and gets
    // Back. Joining first keeps the two apart.
    std::thread generator([&] { chunk->SetBlock(1, 1, 1, BlockType::Torch); });
    generator.join();
    EXPECT_EQ(player.facingReads.load(), 0);
    EXPECT_EQ(chunk->GetBlockDirection(1, 1, 1), Direction::Top);
    chunk->SetBlock(2, 1, 1, BlockType::Torch);
    EXPECT_EQ(player.facingReads.load(), 1);
    EXPECT_EQ(chunk->GetBlockDirection(2, 1, 1), Direction::Back);
}

TEST_F(ChunkWritesTest, DirectionWritesLeaveTheChunkOrBecomeStrays) {
    std::shared_ptr<Chunk> chunk = Generated(1, 0, 1);
    std::shared_ptr<Chunk> right = Spawn(2, 0, 1);  // exists, not generated: written anyway
    chunk->SetBlockDirection(W, 2, 1, Direction::Front);
    EXPECT_EQ(right->GetBlockDirection(0, 2, 1), Direction::Front);
    chunk->SetBlockDirection(1, 2, -1, Direction::Left);
    const std::vector<RawDirectionData> strays =
        manager->StrayDirections(Index(0, 0, 0), Index(1, 0, 0));
    ASSERT_EQ(strays.size(), 1u);
    // The stray is stored in the coordinates of the missing chunk: z = -1 seen from chunk z = 1 is
    // z = W - 1 in chunk z = 0.
    EXPECT_EQ(strays[0].z, W - 1);
}

TEST_F(ChunkWritesTest, WriteQueuesLightOrRebuildsInstantly) {
    std::shared_ptr<Chunk> chunk = Generated(1, 0, 1);
    std::shared_ptr<Chunk> left = Generated(0, 0, 1);
    chunk->pipeline.BeginLight();
    left->pipeline.BeginLight();
    // x = 0 lies on the border to the left chunk, whose light depends on this cell too. Both
    // chunks began lighting above, so the flags show a fresh request.
    chunk->SetBlock(0, 3, 2, BlockType::Dirt, true, false, true, false);
    EXPECT_TRUE(chunk->pipeline.MeshNeedsLight());
    EXPECT_TRUE(left->pipeline.MeshNeedsLight()) << "border write re-lights the neighbour";

    builderLog->primes.clear();
    // Apart from the block type, the second flag is what differs from the queued write above, and
    // it selects the instant rebuild.
    chunk->SetBlock(0, 3, 2, BlockType::Stone, true, true, true, false);
    ASSERT_GE(builderLog->primes.size(), 2u);
    // The neighbour is primed before the written chunk, which comes last, and the recorded number
    // matches the written row, y = 3.
    EXPECT_EQ(builderLog->primes[0].first, left.get());
    EXPECT_EQ(builderLog->primes[0].second, 3);
    EXPECT_EQ(builderLog->primes.back().first, chunk.get());
}

}  // namespace
}  // namespace Delvemark::Testing
