/*
 * Checks the bookkeeping that ChunkManager does around its chunks: the table that finds them by
 * region and chunk index, the height records, the stray blocks that wait for a chunk's terrain,
 * and the priority queues for generation, lighting and building. Tests spawn or generate chunks,
 * call the manager directly, and compare its tables with the queue bits that each chunk's pipeline
 * carries. Queued work runs by hand through ProcessNext, one entry for each call, so what happened
 * to an entry can be examined before the next one is taken.
 */
#include <glm/gtc/matrix_transform.hpp>

#include "world/WorldFixture.h"

namespace Delvemark::Testing {
namespace {

class ChunkManagerTest : public WorldTest {};

TEST_F(ChunkManagerTest, GetChunkCarriesIndicesAcrossRegionBorders) {
    const int32_t s = manager->regionSize;
    // Chunk s - 1 of region -1 is the direct western neighbour of chunk 0 in region 0, and chunk 0
    // of region 1 follows chunk s - 1 of region 0 in the east. The lookups below reach both
    // through indices that leave region 0.
    std::shared_ptr<Chunk> west = manager->SpawnChunk(Index(-1, 0, 0), Index(s - 1, 0, 2), 0);
    std::shared_ptr<Chunk> east = manager->SpawnChunk(Index(1, 0, 0), Index(0, 0, 2), 0);
    EXPECT_EQ(manager->GetChunk(Index(0, 0, 0), Index(-1, 0, 2)), west);
    EXPECT_EQ(manager->GetChunk(Index(0, 0, 0), Index(s, 0, 2)), east);
    EXPECT_EQ(manager->GetChunk(Index(0, 0, 0), Index(2 * s, 0, 2)), nullptr);
    // Spawning normalises its indices too: chunk -1 of region 0 is stored as chunk s - 1 of region
    // -1. indexX is in blocks of the world, (-s + s - 1) x W = -W.
    std::shared_ptr<Chunk> spawned = manager->SpawnChunk(Index(0, 0, 0), Index(-1, 0, 3), 0);
    EXPECT_EQ(spawned->regionIndex, Index(-1, 0, 0));
    EXPECT_EQ(spawned->chunkIndex, Index(s - 1, 0, 3));
    EXPECT_EQ(spawned->indexX, -W);
    EXPECT_EQ(spawned->GetNeighbourChunk(Direction::Right), nullptr);
    EXPECT_EQ(west->GetNeighbourChunk(Direction::Back), nullptr);
}

// Neighbour checks read links the table keeps on each chunk; they must
// always agree with a lookup in the table, across region edges too, as
// chunks come, go and are replaced.
TEST_F(ChunkManagerTest, NeighbourLinksFollowTheTable) {
    const int32_t s = manager->regionSize;
    // edge sits in the last chunk column of its region, so its right neighbour belongs to the next
    // region while the one above shares its own.
    std::shared_ptr<Chunk> edge = manager->SpawnChunk(Index(0, 0, 0), Index(s - 1, 0, 1), 0);
    std::shared_ptr<Chunk> east = manager->SpawnChunk(Index(1, 0, 0), Index(0, 0, 1), 0);
    std::shared_ptr<Chunk> above = manager->SpawnChunk(Index(0, 0, 0), Index(s - 1, 1, 1), 0);
    EXPECT_EQ(edge->GetNeighbourChunk(Direction::Right), east) << "across the region edge";
    EXPECT_EQ(east->GetNeighbourChunk(Direction::Left), edge);
    EXPECT_EQ(edge->GetNeighbourChunk(Direction::Top), above);
    EXPECT_EQ(above->GetNeighbourChunk(Direction::Bottom), edge);
    EXPECT_EQ(edge->GetNeighbourChunk(Direction::Front), nullptr);

    manager->RemoveFromWorld(*east);
    EXPECT_EQ(edge->GetNeighbourChunk(Direction::Right), nullptr);
    // A chunk out of the table still finds what the table holds.
    EXPECT_EQ(east->GetNeighbourChunk(Direction::Left), edge);

    std::shared_ptr<Chunk> again = manager->SpawnChunk(Index(1, 0, 0), Index(0, 0, 1), 0);
    EXPECT_EQ(edge->GetNeighbourChunk(Direction::Right), again);
    // A chunk added in the place of another takes over its links.
    auto replacement = std::make_shared<Chunk>(*manager);
    // Initialise alone puts the chunk into the table, at the index where again still is, and the
    // link on edge has to change with it.
    replacement->Initialise(Index(1, 0, 0), Index(0, 0, 1), 0);
    EXPECT_EQ(edge->GetNeighbourChunk(Direction::Right), replacement);
    EXPECT_EQ(again->GetNeighbourChunk(Direction::Left), edge) << "replaced: looked up";

    // Clearing the table leaves no pair holding each other alive.
    const std::weak_ptr<Chunk> gone = edge;
    manager->ResetChunkData();
    EXPECT_EQ(above->GetNeighbourChunk(Direction::Bottom), nullptr);
    // above, east, again and replacement are still held by this test, so gone can expire just if
    // none of them owns edge through a link.
    edge.reset();
    EXPECT_TRUE(gone.expired());
}

TEST_F(ChunkManagerTest, PositionConversions) {
    const int32_t s = manager->regionSize;
    std::shared_ptr<Chunk> origin = Spawn(0, 0, 0);
    std::shared_ptr<Chunk> west = manager->SpawnChunk(Index(-1, 0, 0), Index(s - 1, 0, 0), 0);
    // Cells are centred on whole numbers: x = -0.6 rounds to cell -1 in the western chunk, and
    // -0.4 rounds to cell 0 in origin.
    EXPECT_EQ(manager->GetChunkAtPosition(glm::vec3(-0.6f, 1.0f, 0.0f)), west);
    EXPECT_EQ(manager->GetChunkAtPosition(glm::vec3(-0.4f, 1.0f, 0.0f)), origin);
    EXPECT_EQ(manager->GetChunkAtPosition(glm::vec3(-W, 1.0f, 0.0f)), west);
    EXPECT_EQ(manager->GetChunkAtPosition(glm::vec3(0.0f, -0.4f, 0.0f)), origin)
        << "just below y = 0";
    // The same point that GetChunkAtPosition resolves to origin gives null here, so the two
    // lookups are not interchangeable just below y = 0.
    EXPECT_EQ(manager->PositionToChunk(glm::vec3(0.0f, -0.4f, 0.0f)), nullptr);
    // The division rounds down, so block x = -1 lies in chunk -1 and not in chunk 0, while z = W
    // is the first block of chunk 1.
    EXPECT_EQ(manager->PositionToChunkIndex(Index(-1, 9, W)), Index(-1, 1, 1));
    EXPECT_EQ(ChunkManager::ClampPosition(2.3f), 2);
    // Halves round away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
    EXPECT_EQ(ChunkManager::ClampPosition(2.5f), 3);
    EXPECT_EQ(ChunkManager::ClampPosition(-2.5f), -3);
    EXPECT_EQ(ChunkManager::ClampPosition(-2.7f), -3);
    // Where no chunk exists, both light components come back as 0.5.
    EXPECT_EQ(manager->GetLightAtPosition(glm::vec3(100.0f, 1.0f, 100.0f)), glm::vec2(0.5f, 0.5f));
    // A light value of 16 reads as 1.0. The position below rounds to this cell: 1.2 to 1 and 2.6
    // to 3.
    origin->SetLightValue(1, 2, 3, 16);
    EXPECT_EQ(manager->GetLightAtPosition(glm::vec3(1.2f, 2.0f, 2.6f)), glm::vec2(1.0f, 1.0f));
}

TEST_F(ChunkManagerTest, HeightRecordsAreSharedByAColumn) {
    // The record belongs to the chunk's x and z. Written through chunk row 7, it is read back
    // through row 2, while the column at z = 3 keeps its 0.
    manager->UpdateHeightMap(Index(0, 0, 0), Index(3, 7, 2), 1, 2, 42);
    EXPECT_EQ(manager->GetHeightMap(Index(0, 0, 0), Index(3, 2, 2))->Get(1, 2), 42);
    EXPECT_EQ(manager->GetHeightMap(Index(0, 0, 0), Index(3, 0, 3))->Get(1, 2), 0);
    manager->UpdateHeightMap(Index(0, 0, 0), Index(3, 7, 2), W, 0, 5);  // outside: ignored
    terrain.groundRow = 10;
    std::shared_ptr<Chunk> lower = Generated(1, 0, 1);
    std::shared_ptr<Chunk> upper = Generated(1, 1, 1);
    EXPECT_EQ(lower->GetGroundPosition(0, 0), 10) << "the ground lies in the chunk above";
    // Writing air resets the record to -1, and the next GetGroundPosition searches the column
    // again. This cell is row H + 3, above the ground at row H + 2 = 10, so the answer stays 10.
    // Emptying row 2 of upper then lowers it to 9.
    upper->SetBlock(0, 3, 0, BlockType::Air);
    EXPECT_EQ(manager->GetHeightMap(Index(0, 0, 0), Index(1, 0, 1))->Get(0, 0), -1);
    EXPECT_EQ(lower->GetGroundPosition(0, 0), 10);
    upper->SetBlock(0, 2, 0, BlockType::Air);
    EXPECT_EQ(lower->GetGroundPosition(0, 0), 9);
}

TEST_F(ChunkManagerTest, StrayBlocksAreNormalisedIntoTheirChunk) {
    // localX is counted from chunk 5; chunkX and x say where the block has to end up. For -W - 1 a
    // single step left would still give -1, so it takes two: chunk 3, x = W - 1.
    struct Case {
        int32_t localX;
        int32_t chunkX;
        int32_t x;
    };
    int32_t z = 0;
    for (const Case c :
         {Case{-1, 4, W - 1}, Case{-W, 4, 0}, Case{W, 6, 0}, Case{-W - 1, 3, W - 1}}) {
        SCOPED_TRACE(c.localX);
        z += 1;  // a chunk column of its own for each case
        manager->RegisterStrayBlock(Index(0, 0, 0), Index(5, 0, z), c.localX, 2, 1, BlockType::Dirt,
                                    false);
        Index chunk(c.chunkX, 0, z);
        // Records are filed by region and chunk, so the expected chunk is converted before the
        // lookup, in case its index leaves region 0.
        const Index region = manager->ChunkIndexToRegion(Index(0, 0, 0), chunk);
        const std::vector<RawBlockData> records = manager->StrayBlocks(region, chunk);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].x, c.x);
    }
    // The vertical axis carries over as well: row -1 becomes row H - 1 of the chunk below.
    manager->RegisterStrayBlock(Index(0, 0, 0), Index(1, 0, 1), 1, -1, 1, BlockType::Dirt, false);
    EXPECT_EQ(manager->StrayBlocks(Index(0, 0, 0), Index(1, -1, 1)).at(0).y, H - 1);
}

TEST_F(ChunkManagerTest, StrayOverwriteRuleAndReplayOrder) {
    manager->RegisterStrayBlock(Index(0, 0, 0), Index(1, 0, 1), 1, 2, 1, BlockType::Dirt, false);
    // Without the overwrite flag, a second record for the same cell is appended behind the first.
    manager->RegisterStrayBlock(Index(0, 0, 0), Index(1, 0, 1), 1, 2, 1, BlockType::Sand, false);
    EXPECT_EQ(manager->StrayBlocks(Index(0, 0, 0), Index(1, 0, 1)).size(), 2u);
    // With the flag set, the first record for the cell is replaced where it stands. The list
    // becomes Stone, Sand, and the replay goes through it in that order.
    manager->RegisterStrayBlock(Index(0, 0, 0), Index(1, 0, 1), 1, 2, 1, BlockType::Stone, true);
    const std::vector<RawBlockData> records = manager->StrayBlocks(Index(0, 0, 0), Index(1, 0, 1));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].data, BlockType::Stone);
    EXPECT_EQ(records[1].data, BlockType::Sand);
    manager->RegisterStrayDirectionData(Index(0, 0, 0), Index(1, 0, 1), 1, 2, 1, Direction::Left);
    // Directions follow another rule than blocks: the later registration wins, so the cell ends up
    // with Back.
    manager->RegisterStrayDirectionData(Index(0, 0, 0), Index(1, 0, 1), 1, 2, 1, Direction::Back);
    manager->RegisterStrayOffsetAndScale(Index(0, 0, 0), Index(1, 0, 1), 1, 2, 1, glm::vec3(0.1f),
                                         0.5f);

    // Generating the terrain replays the waiting records into the chunk and then empties the store
    // for it.
    std::shared_ptr<Chunk> chunk = Generated(1, 0, 1);
    EXPECT_EQ(chunk->GetBlockTypeSimple(1, 2, 1), BlockType::Stone)
        << "Stone, then Sand without overwrite";
    EXPECT_EQ(chunk->GetBlockDirection(1, 2, 1), Direction::Back);
    EXPECT_EQ(chunk->GetDecorationOffsetAndScale(1, 2, 1), glm::vec4(0.1f, 0.1f, 0.1f, 0.5f));
    EXPECT_TRUE(manager->StrayBlocks(Index(0, 0, 0), Index(1, 0, 1)).empty());
}

TEST_F(ChunkManagerTest, ReplayedStrayAirUnderADecorationRemovesIt) {
    std::shared_ptr<Chunk> below = Generated(1, 0, 1);
    below->SetBlockRaw(1, H - 1, 1, BlockType::Stone, true);
    std::shared_ptr<Chunk> chunk = Spawn(1, 1, 1);
    chunk->SetBlockRaw(1, 1, 1, BlockType::Poppy, true);
    manager->RegisterStrayBlock(Index(0, 0, 0), Index(1, 1, 1), 1, 0, 1, BlockType::Air, true);
    // Called by hand after Spawn, so that the poppy in row 1 is already there when the replay
    // empties row 0 beneath it. The poppy must go too, or it would be left without ground.
    manager->GenerateChunkTerrain(*chunk, 0);
    EXPECT_EQ(chunk->GetBlockTypeSimple(1, 1, 1), BlockType::Air);
}

TEST_F(ChunkManagerTest, QueueEntriesAndBits) {
    std::shared_ptr<Chunk> chunk = Generated(1, 0, 1, 3);
    chunk->pipeline.RequestLight();
    manager->AddToCalculateLightingQueue(*chunk);
    manager->AddToCalculateLightingQueue(*chunk);
    EXPECT_EQ(manager->queues.chunksToLight.LiveEntries(3).size(), 1u)
        << "stored once per priority";
    // Once the priority has changed, the chunk gets a second entry and the one at 3 stays behind.
    // Bits 3 and 5 are then both set.
    chunk->spawnPriority = 5;
    manager->AddToCalculateLightingQueue(*chunk);
    EXPECT_EQ(manager->queues.chunksToLight.LiveEntries(5).size(), 1u);
    EXPECT_EQ(chunk->pipeline.QueueBits(ChunkQueueKind::Lighting), (1u << 3) | (1u << 5));

    // Taking an entry clears its bit, whether it runs or is passed over.
    const QueueStep first = manager->ProcessNext(ChunkQueueKind::Lighting);
    EXPECT_EQ(first.priority, 3);
    EXPECT_FALSE(first.ran) << "priority 5 is more than one step from 3";
    EXPECT_EQ(chunk->pipeline.QueueBits(ChunkQueueKind::Lighting), 1u << 5);
    const QueueStep second = manager->ProcessNext(ChunkQueueKind::Lighting);
    EXPECT_TRUE(second.ran);
    EXPECT_FALSE(second.done) << "no neighbours yet";
    EXPECT_EQ(chunk->pipeline.QueueBits(ChunkQueueKind::Lighting), 1u << 6)
        << "put back one priority further";
    EXPECT_EQ(manager->queues.chunksToLight.LiveEntries(6).size(), 1u);
    // Emptying the queue must clear the bits on the chunks as well, or they would still look
    // queued.
    manager->queues.chunksToLight.Clear();
    EXPECT_EQ(chunk->pipeline.QueueBits(ChunkQueueKind::Lighting), 0u);
}

TEST_F(ChunkManagerTest, AChunkPassedOverIsServedAtItsNewPriority) {
    std::shared_ptr<Chunk> chunk = Spawn(1, 0, 1, 2);
    chunk->spawnPriority = 6;
    // Spawn queued the chunk at 2, and nothing has queued it at 6 yet. Passing it over therefore
    // has to add it at 6, or its terrain would be left ungenerated.
    const QueueStep step = manager->ProcessNext(ChunkQueueKind::Generation);
    EXPECT_FALSE(step.ran);
    EXPECT_EQ(chunk->pipeline.QueueBits(ChunkQueueKind::Generation), 1u << 6);
    EXPECT_TRUE(manager->ProcessNext(ChunkQueueKind::Generation).ran);
    EXPECT_FALSE(chunk->pipeline.TerrainNeedsGenerated());
}

TEST_F(ChunkManagerTest, OnePriorityMappingForAllQueues) {
    std::shared_ptr<Chunk> chunk = Generated(1, 0, 1);
    struct Case {
        int32_t priority;
        int32_t expected;
    };
    // The fixture's queues end at priority 7. InstantBuildPriority maps to 0, values past the end
    // and the negative -3 map to 7, and 4 is in range and stays.
    for (const Case c : {Case{ChunkManager::InstantBuildPriority, 0}, Case{8, 7}, Case{9, 7},
                         Case{500, 7}, Case{-3, 7}, Case{4, 4}}) {
        SCOPED_TRACE(c.priority);
        chunk->spawnPriority = c.priority;
        EXPECT_EQ(manager->QueuePriority(*chunk), c.expected);
        // QueuePriority also writes the mapped value back to the chunk, so reading spawnPriority
        // later gives the queue that was used.
        EXPECT_EQ(chunk->spawnPriority.load(), c.expected);
    }
    chunk->spawnPriority = 40;
    chunk->pipeline.MarkCreated();
    manager->RegisterTerrainNeedsSpawned(*chunk);
    EXPECT_TRUE(manager->queues.emptyChunks.IsQueuedAt(*chunk, 7));
    chunk->pipeline.MarkTerrainFilled();
    chunk->spawnPriority = ChunkManager::InstantBuildPriority;
    // The build queue takes a chunk whose mesh is calculated. One that is marked built is left
    // out, as UpdateQueueRules shows.
    chunk->pipeline.MarkMeshCalculated();
    manager->AddToUpdateQueue(*chunk);
    EXPECT_TRUE(manager->queues.chunksToUpdate.IsQueuedAt(*chunk, 0));
}

TEST_F(ChunkManagerTest, UpdateQueueRules) {
    std::shared_ptr<Chunk> chunk = Generated(1, 0, 1, 4);
    chunk->pipeline.MarkBuilt();
    manager->AddToUpdateQueue(*chunk);
    EXPECT_EQ(chunk->pipeline.QueueBits(ChunkQueueKind::Build), 0u)
        << "nothing to build, not removed";
    chunk->pipeline.MarkMeshCalculated();
    // The second argument moves the chunk to the front: its priority drops from 4 to 0, both on
    // the chunk and in the queue.
    manager->AddToUpdateQueue(*chunk, true);
    EXPECT_EQ(chunk->spawnPriority.load(), 0);
    EXPECT_TRUE(manager->queues.chunksToUpdate.IsQueuedAt(*chunk, 0));
}

TEST_F(ChunkManagerTest, GenerationWorkItemOnAGeneratedChunkIsDone) {
    std::shared_ptr<Chunk> chunk = Generated(1, 0, 1);
    // The entry made when the chunk was spawned is still queued although its terrain exists by
    // now. Processing it reports done and does not queue it again.
    EXPECT_TRUE(manager->queues.emptyChunks.IsQueuedAt(*chunk, 0));
    const QueueStep step = manager->ProcessNext(ChunkQueueKind::Generation);
    EXPECT_TRUE(step.done);
    EXPECT_EQ(chunk->pipeline.QueueBits(ChunkQueueKind::Generation), 0u);
    EXPECT_TRUE(manager->queues.emptyChunks.IsEmpty());
}

TEST_F(ChunkManagerTest, ResizingTheViewDistanceKeepsOrDropsPriorities) {
    MakeManager(10);
    std::vector<std::shared_ptr<Chunk>> chunks;
    for (int32_t p = 0; p < 10; p++) {
        chunks.push_back(Spawn(p, 0, 0, p));
    }
    // Growing from 10 to 12 priorities keeps each waiting entry at its place and adds two empty
    // priorities at the end.
    manager->MaxSpawnRange(12);
    for (int32_t p = 0; p < 10; p++) {
        EXPECT_EQ(manager->queues.emptyChunks.LiveEntries(p).size(), 1u);
    }
    EXPECT_EQ(manager->queues.emptyChunks.PriorityCount(), 12);
    EXPECT_EQ(manager->spawnQueueMasks.size(), 12u);
    EXPECT_EQ(manager->queues.emptyChunks.WaitingPoolIndex(11), 1);
    // Shrinking to 8 drops the entries at 8 and 9. Their bits have to go with them, otherwise
    // those two chunks would claim to be queued while no queue holds them.
    manager->MaxSpawnRange(8);
    EXPECT_EQ(manager->queues.emptyChunks.PriorityCount(), 8);
    EXPECT_EQ(chunks[8]->pipeline.QueueBits(ChunkQueueKind::Generation), 0u)
        << "dropped entries take their bits with them";
    EXPECT_EQ(chunks[9]->pipeline.QueueBits(ChunkQueueKind::Generation), 0u);
    EXPECT_EQ(chunks[7]->pipeline.QueueBits(ChunkQueueKind::Generation), 1u << 7);
    // This chunk still carries priority 9, which now lies past the end and maps to 7.
    manager->RegisterTerrainNeedsSpawned(*chunks[9]);
    EXPECT_TRUE(manager->queues.emptyChunks.IsQueuedAt(*chunks[9], 7))
        << "queued again at the last priority";
}

TEST_F(ChunkManagerTest, BrokenSizesFallBackToTheDefaultsWithOneLogLine) {
    // The capture has to exist before the manager is constructed, because the constructor is what
    // logs.
    Engine::LogCapture log;
    ChunkManagerSettings broken;
    broken.chunkWidth = 4;
    broken.chunkHeight = 9;  // not a multiple of the two mesh sections
    broken.maxSpawnRange = 40;
    const ChunkManager checked(broken);
    const ChunkManagerSettings defaults;
    EXPECT_EQ(checked.chunkWidth, defaults.chunkWidth);
    EXPECT_EQ(checked.chunkHeight, defaults.chunkHeight);
    // The range is cut from 40 to 31 and adds no log line of its own, since the count below is 1.
    // Each priority needs its own bit in a chunk's queue bits.
    EXPECT_EQ(checked.MaxSpawnRange(), 31);
    EXPECT_EQ(checked.queues.emptyChunks.PriorityCount(), 31);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Invalid chunk sizes 4 x 9 with 2 sections"));
}

TEST_F(ChunkManagerTest, ResetClearsTablesQueuesHeightsAndStrays) {
    std::shared_ptr<Chunk> chunk = Generated(1, 0, 1);
    // Chunk (2, 0, 2) is not spawned here, so this record keeps waiting until the reset removes
    // it.
    manager->RegisterStrayBlock(Index(0, 0, 0), Index(2, 0, 2), 0, 0, 0, BlockType::Dirt, false);
    manager->UpdateHeightMap(Index(0, 0, 0), Index(1, 0, 1), 0, 0, 7);
    manager->ResetChunkData();
    EXPECT_EQ(manager->ChunkCount(), 0u);
    // The test's own pointer keeps the chunk alive after the table lets go of it, so its removed
    // state and its queue bits can still be read.
    EXPECT_TRUE(chunk->IsRemoved());
    EXPECT_TRUE(manager->queues.emptyChunks.IsEmpty());
    EXPECT_EQ(chunk->pipeline.QueueBits(ChunkQueueKind::Generation), 0u);
    EXPECT_FALSE(manager->HasHeightMap(Index(0, 0, 0), Index(1, 0, 1)));
    EXPECT_TRUE(manager->StrayBlocks(Index(0, 0, 0), Index(2, 0, 2)).empty());
}

TEST_F(ChunkManagerTest, DirectionMatricesAndTextureLayers) {
    EXPECT_EQ(manager->GetDirectionMatrix(0), glm::mat4(1.0f));
    const glm::vec4 forward(0.0f, 0.0f, 1.0f, 0.0f);
    // Right turns the z axis onto the x axis. The components are compared with a tolerance because
    // a rotation is subject to rounding.
    const glm::vec4 right = manager->GetDirectionMatrix(Direction::Right) * forward;
    EXPECT_NEAR(right.x, 1.0f, 1e-6f);
    EXPECT_NEAR(right.z, 0.0f, 1e-6f);
    // A negative number selects the flipped form of a direction, here -2 for Right. In the product
    // flippedMatrix acts on a vector first and the turn follows.
    const glm::mat4 flippedRight =
        manager->GetDirectionMatrix(Direction::Right) * manager->flippedMatrix;
    EXPECT_EQ(manager->GetDirectionMatrix(-2), flippedRight);
    // Numbers beyond 5 in either direction are limited to 5 and -5, and the sign still decides
    // whether the matrix is flipped.
    EXPECT_EQ(manager->GetDirectionMatrix(9), manager->GetDirectionMatrix(5)) << "clamped";
    EXPECT_EQ(manager->GetDirectionMatrix(-40), manager->GetDirectionMatrix(-5));

    Block three;
    three.customSides = true;
    three.texture = {10, 11, 12};
    // With customSides the direction picks the layer, limited to the list: Back and 40 both give
    // the last of the three, and -4 gives the first. Without it, Back gives the first layer too.
    EXPECT_EQ(manager->GetTextureIndex(three, Direction::Back), 12);
    EXPECT_EQ(manager->GetTextureIndex(three, 40), 12);
    EXPECT_EQ(manager->GetTextureIndex(three, -4), 10);
    three.customSides = false;
    EXPECT_EQ(manager->GetTextureIndex(three, Direction::Back), 10);
    Engine::LogCapture log;
    Block none;
    // An empty texture list must not be indexed: the result is layer 0 together with a warning.
    none.texture.clear();
    EXPECT_EQ(manager->GetTextureIndex(none, 2), 0);
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Warning, "has no defined textures! Using first texture."));
}

}  // namespace
}  // namespace Delvemark::Testing
