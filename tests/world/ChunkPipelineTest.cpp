/*
 * Drives chunks through generation, lighting, mesh calculation and build by hand, on the test's
 * own thread, so that each state in between can be checked. A test spawns or prepares chunks,
 * drains the queues in that order or calls a single stage directly, then reads the pipeline flags,
 * the queue entries and the links between chunk and mesh builder. Failures and stolen builders are
 * forced through switches and hooks on the fixture's builderLog or by changing the links. After
 * most of these the same rules are checked: neither side still points at the other, and the chunk
 * is queued again.
 */
#include <chrono>
#include <optional>
#include <thread>

#include "world/WorldFixture.h"

namespace Delvemark::Testing {
namespace {

using namespace std::chrono_literals;

// ReadyForMesh sets up the least a mesh calculation needs, so the tests built on it can skip the
// generation and lighting queues and go straight to the builders.
class ChunkPipelineTest : public WorldTest {
protected:
    // A generated chunk whose four side neighbours are generated and lit.
    // Lit side neighbours (all but unlitSide) and mesh data to make.
    std::shared_ptr<Chunk> ReadyForMesh(int32_t x, int32_t z, int32_t priority = 0,
                                        std::optional<Index> unlitSide = std::nullopt) {
        std::shared_ptr<Chunk> chunk = Generated(x, 0, z, priority);
        for (const Index& side :
             {Index(x + 1, 0, z), Index(x - 1, 0, z), Index(x, 0, z + 1), Index(x, 0, z - 1)}) {
            // Looks for the neighbour first, so a side that an earlier call or the test itself
            // already spawned is reused rather than spawned twice at one index.
            std::shared_ptr<Chunk> neighbour = manager->GetChunk(Index(0, 0, 0), side);
            if (!neighbour)
                neighbour = Generated(side.x, 0, side.z);
            // An empty optional equals no Index, so without unlitSide all four sides are lit.
            if (side != unlitSide) {
                // Sets the lit state directly, with no lighting pass. A real pass would need the
                // neighbour's own side neighbours, which do not exist here.
                neighbour->pipeline.BeginLight();
                neighbour->pipeline.MarkLit();
            }
            kept.push_back(neighbour);
        }
        chunk->pipeline.BeginLight();
        chunk->pipeline.MarkLit();
        return chunk;
    }
    // Shared ownership of chunks that must outlive the helper or loop that spawned them. One test
    // also adds its builder holders here and later walks the list to give the builders back.
    std::vector<std::shared_ptr<Chunk>> kept;
};

// Five by five is the smallest square whose centre can be meshed. Chunk 12 is x 2, z 2 (2 * 5 +
// 2); its four side neighbours lie in the inner three by three, so they have all their own
// neighbours and can be lit. In a three by three square they would be edge chunks and stay unlit.
TEST_F(ChunkPipelineTest, AChunkWithLitNeighboursIsGeneratedLitMeshedAndShown) {
    terrain.groundRow = 3;
    std::vector<std::shared_ptr<Chunk>> chunks;
    for (int32_t z = 0; z < 5; z++) {
        for (int32_t x = 0; x < 5; x++) {
            chunks.push_back(Spawn(x, 0, z));
        }
    }
    // The order matters: each drain supplies what the next stage waits for, and the build queue
    // comes last because it hands over finished mesh data.
    DrainQueue(ChunkQueueKind::Generation);
    DrainQueue(ChunkQueueKind::Lighting);
    DrainQueue(ChunkQueueKind::MeshCalculation);
    manager->ProcessBuildQueue(1s);
    const std::shared_ptr<Chunk>& centre = chunks[12];
    EXPECT_FALSE(centre->pipeline.TerrainNeedsGenerated());
    EXPECT_TRUE(centre->pipeline.LightingCalculated());
    EXPECT_FALSE(centre->pipeline.MeshNeedsCalculated());
    EXPECT_FALSE(centre->pipeline.MeshNeedsBuilt());
    EXPECT_EQ(centre->meshBuilder.load(), nullptr) << "the builder went back after the build";
    EXPECT_GE(manager->chunksSpawned.load(), 1);
    EXPECT_EQ(centre->GetBlockTypeSimple(0, 3, 0), BlockType::Stone);
    EXPECT_FALSE(chunks[0]->pipeline.LightingCalculated()) << "a corner chunk lacks neighbours";
}

TEST_F(ChunkPipelineTest, ChunksAboveTheTerrainAreNeverLitMeshedOrSaved) {
    std::shared_ptr<Chunk> sky = Spawn(1, 2, 1);  // indexY 16 >= 4 + 12
    // Called directly rather than through the queue, so the checks below see the effect of this
    // one call.
    manager->GenerateChunkTerrain(*sky, 0);
    EXPECT_FALSE(sky->pipeline.TerrainNeedsGenerated());
    EXPECT_FALSE(sky->pipeline.MeshNeedsLight());
    EXPECT_FALSE(sky->pipeline.NeedsSaved());
    // The generator is asked once (for what reaches up into it, as tree tops
    // do); this one brings nothing, so the chunk stays out of the pipeline.
    EXPECT_EQ(terrain.generated.load(), 1);
    // The flags alone would not show that generation refrained from passing the chunk on to
    // lighting.
    EXPECT_TRUE(manager->queues.chunksToLight.IsEmpty());
}

TEST_F(ChunkPipelineTest, ReadyToCalculatePullsUnlitNeighboursForward) {
    std::shared_ptr<Chunk> chunk = ReadyForMesh(1, 1, 1, Index(1, 0, 2));
    std::shared_ptr<Chunk> front = manager->GetChunk(Index(0, 0, 0), Index(1, 0, 2));
    ASSERT_TRUE(front->pipeline.MeshNeedsLight());
    // Less urgent than the chunk's own priority of 1, so the 1 found below can only come from
    // ReadyToCalculate. Though it answers false, that call has an effect: it raises the blocking
    // neighbour to the asking chunk's priority and queues it for light there.
    front->spawnPriority = 6;
    EXPECT_FALSE(chunk->ReadyToCalculate());
    EXPECT_EQ(front->spawnPriority.load(), 1);
    EXPECT_TRUE(manager->queues.chunksToLight.IsQueuedAt(*front, 1));
}

TEST_F(ChunkPipelineTest, TheStartingChunkPlacesThePlayerOnlyOnceTheChunkAboveHasGenerated) {
    // Ground at row 6 of an 8-row chunk: the two free rows the search needs
    // lie in the chunk above.
    terrain.groundRow = 6;
    player.inStartingPosition = false;
    player.startingChunk = Index(1, 0, 1);
    std::shared_ptr<Chunk> start = Generated(1, 0, 1);
    std::shared_ptr<Chunk> above = Spawn(1, 1, 1);

    // This is the only update the test gives the starting chunk. The player is still placed later,
    // once the chunk above has generated and the build queue is served again, so the first failed
    // search must not use up the request.
    ASSERT_TRUE(start->CustomUpdate());
    manager->ProcessBuildQueue(1s);
    EXPECT_TRUE(player.placements.empty()) << "the rows above read as not generated yet";

    manager->GenerateChunkTerrain(*above, 0);
    manager->ProcessBuildQueue(1s);
    ASSERT_EQ(player.placements.size(), 1u);
    EXPECT_TRUE(player.placements[0].withChunk) << "dry land was found";
    // One row above the ground at row 6. The cells that must be empty are rows 8 and 9, which are
    // rows 0 and 1 of the chunk above.
    EXPECT_EQ(player.placements[0].at, Index(0, 7, 0));
}

TEST_F(ChunkPipelineTest, DryLandNeedsTwoEmptyCellsAboveGroundHigherThanTheSea) {
    // The cells two and three rows above the ground hold `above`. Generation
    // leaves the air above the ground Uncalculated: as empty as Air. The ground
    // search starts at seaLevel + maxTerrainHeight, so blocks above that start
    // (a tree top) are not ground and block the spot.
    struct Case {
        const char* name;
        int32_t groundRow;
        BlockType above;
        bool found;
    };
    const Case cases[] = {
        {"air above", 5, BlockType::Air, true},
        {"untouched cells above", 5, BlockType::Uncalculated, true},
        {"leaves above where the search starts", 5, BlockType::OakLeaves, false},
        {"ground at sea level", 4, BlockType::Air, false},
    };
    int32_t column = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The terrain settings must be in place before Generated runs, since they decide the
        // ground that the search will meet.
        terrain.groundRow = c.groundRow;
        // Puts the start of the search one row above the ground. With ground at row 5 and the sea
        // at 4 this gives 2, so the search starts at row 6 and the leaves from row 7 up lie above
        // it.
        terrain.maxTerrainHeight = c.groundRow + 1 - terrain.seaLevel;
        // Steps of two give the cases chunks at x 2, 4, 6 and 8, so no case shares a chunk or a
        // border with another.
        std::shared_ptr<Chunk> chunk = Generated(column += 2, 0, 0);
        // Covers the whole layer, not one column: a single column left open would give the search
        // a valid spot and hide a refusal.
        for (int32_t z = 0; z < W; z++) {
            for (int32_t x = 0; x < W; x++) {
                chunk->SetBlockRaw(x, c.groundRow + 1, z, BlockType::Air, true);
                chunk->SetBlockRaw(x, c.groundRow + 2, z, c.above, true);
                chunk->SetBlockRaw(x, c.groundRow + 3, z, c.above, true);
            }
        }
        const std::optional<Index> dryLand = chunk->TryFindDryLand();
        EXPECT_EQ(dryLand.has_value(), c.found);
        if (dryLand) {
            EXPECT_EQ(*dryLand, Index(0, c.groundRow + 1, 0));
        }
    }
}

TEST_F(ChunkPipelineTest, FailedMeshCalculationDetachesBothSidesAndRequeues) {
    std::shared_ptr<Chunk> chunk = ReadyForMesh(1, 1);
    builderLog->failCalculate = true;
    // The result is true even though the calculation failed, so success has to be read from the
    // links and the queue.
    EXPECT_TRUE(chunk->CalculateMesh());
    EXPECT_EQ(chunk->meshBuilder.load(), nullptr);
    // The chunk no longer tells which builder it had, so the whole pool is checked.
    for (const auto& builder : manager->builderPool.Builders()) {
        EXPECT_EQ(builder->chunk.load(), nullptr);
        EXPECT_FALSE(builder->inUse);
    }
    EXPECT_TRUE(manager->queues.unCalculatedChunks.IsQueuedAt(*chunk, 0));
}

TEST_F(ChunkPipelineTest, FailedBuildDetachesBothSidesAndRequeuesForMeshData) {
    std::shared_ptr<Chunk> chunk = ReadyForMesh(1, 1);
    ASSERT_TRUE(chunk->CalculateMesh());
    // Remembered before the build, because the chunk's link is gone afterwards and the builder's
    // side must still be checked.
    ChunkMeshManager* builder = chunk->meshBuilder.load();
    ASSERT_NE(builder, nullptr);
    builderLog->failBuild = true;
    EXPECT_FALSE(chunk->RebuildMesh(false, false));
    EXPECT_EQ(chunk->meshBuilder.load(), nullptr);
    EXPECT_EQ(builder->chunk.load(), nullptr);
    EXPECT_FALSE(builder->inUse);
    EXPECT_FALSE(builder->building);
    EXPECT_TRUE(chunk->pipeline.MeshNeedsCalculated());
    EXPECT_TRUE(manager->queues.unCalculatedChunks.IsQueuedAt(*chunk, 0))
        << "not stuck waiting for a stage";

    // With the failure switched off, the requeued chunk must get through by the ordinary queues.
    // The count of 1 also shows that the failed attempt was not counted as a build.
    builderLog->failBuild = false;
    DrainQueue(ChunkQueueKind::MeshCalculation);
    manager->ProcessBuildQueue(1s);
    EXPECT_FALSE(chunk->pipeline.MeshNeedsBuilt());
    EXPECT_EQ(builderLog->builds.load(), 1);
}

TEST_F(ChunkPipelineTest, ABuilderTakenAwayIsReportedAndGivenBack) {
    Engine::LogCapture log;
    std::shared_ptr<Chunk> chunk = ReadyForMesh(1, 1);
    ASSERT_TRUE(chunk->CalculateMesh());
    ChunkMeshManager* builder = chunk->meshBuilder.load();
    // Breaks the link on one side only: the chunk still points at a builder that no longer points
    // back. RebuildMesh has to notice this, free the builder and drop the chunk's link.
    builder->chunk = nullptr;
    EXPECT_TRUE(chunk->RebuildMesh(false, false));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Not in use"));
    EXPECT_FALSE(builder->inUse);
    EXPECT_EQ(chunk->meshBuilder.load(), nullptr);
}

TEST_F(ChunkPipelineTest, FailedInstantRebuildDetachesTheInstantBuilder) {
    std::shared_ptr<Chunk> chunk = ReadyForMesh(1, 1);
    builderLog->failCalculate = true;
    chunk->RebuildMeshInstantly(2, false);
    EXPECT_EQ(chunk->meshBuilder.load(), nullptr);
    // The dedicated builder must be let go after a failure too, and the work falls back to the
    // ordinary mesh queue.
    EXPECT_EQ(manager->builderPool.PlayerDedicatedBuilder()->chunk.load(), nullptr);
    EXPECT_FALSE(chunk->pipeline.BuildingInstantly());
    EXPECT_TRUE(manager->queues.unCalculatedChunks.IsQueuedAt(*chunk, 0));
}

TEST_F(ChunkPipelineTest, ASecondInstantRebuildWhileOneRunsDoesNothing) {
    std::shared_ptr<Chunk> chunk = ReadyForMesh(1, 1);
    // Claims the instant build as a running rebuild would. The call below must then return before
    // it primes a builder; after EndInstantBuild the same call goes through, which leaves exactly
    // one prime.
    ASSERT_TRUE(chunk->pipeline.BeginInstantBuild());
    chunk->RebuildMeshInstantly(2, false);
    EXPECT_TRUE(builderLog->primes.empty());
    chunk->pipeline.EndInstantBuild();
    chunk->RebuildMeshInstantly(2, false);
    ASSERT_EQ(builderLog->primes.size(), 1u);
    EXPECT_EQ(builderLog->builds.load(), 1);
    EXPECT_EQ(manager->builderPool.PlayerDedicatedBuilder()->chunk.load(), nullptr);
}

TEST_F(ChunkPipelineTest, BuildersAreLentGrownAndStolenOnlyForUrgentChunks) {
    Engine::LogCapture log;
    std::vector<std::shared_ptr<Chunk>> holders;
    for (int32_t i = 0; i < ChunkManager::MaxMeshBuilders; i++) {
        // Fills the pool with holders at distinct places, 16 to a layer: number 20 stands at (0,
        // 1, 1). A higher number is less urgent, so 10 and 20, at priority 7, are the first
        // candidates to lose their builders.
        std::shared_ptr<Chunk> holder =
            Spawn(i % 4, i / 16, (i / 4) % 4, i == 10 || i == 20 ? 7 : 3);
        ASSERT_NE(manager->GetMeshBuilder(*holder), nullptr);
        holders.push_back(holder);
    }
    EXPECT_EQ(static_cast<int32_t>(manager->builderPool.Builders().size()),
              ChunkManager::MaxMeshBuilders);

    std::shared_ptr<Chunk> patient = Spawn(0, 9, 0, 5);
    EXPECT_EQ(manager->GetMeshBuilder(*patient), nullptr) << "priority 5 is in the far half";
    EXPECT_FALSE(log.Contains("Builder stolen"));

    // The least urgent holder is busy handing its mesh over: the next one is taken.
    holders[10]->meshBuilder.load()->building = true;
    std::shared_ptr<Chunk> urgent = Spawn(1, 9, 0, 1);
    ChunkMeshManager* taken = manager->GetMeshBuilder(*urgent);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->chunk.load(), urgent.get());
    // Number 20 loses its builder and is marked for calculation again, while number 10 keeps its
    // own because `building` protects it.
    EXPECT_EQ(holders[20]->meshBuilder.load(), nullptr);
    EXPECT_TRUE(holders[20]->pipeline.MeshNeedsCalculated());
    EXPECT_NE(holders[10]->meshBuilder.load(), nullptr);
    EXPECT_TRUE(log.Contains(
        Engine::LogLevel::Warning,
        "Builder stolen. If you see this a lot you should up your ChunkManager.MaxMeshBuilders"));
    holders[10]->meshBuilder.load()->building = false;
}

// A builder taken for a more urgent chunk while its own chunk waits to hand
// the mesh over: the chunk is calculated again and shown in the end.
TEST_F(ChunkPipelineTest, AChunkWhoseBuilderIsTakenBeforeItsBuildIsStillShown) {
    std::shared_ptr<Chunk> chunk = ReadyForMesh(1, 1, 6);
    ASSERT_TRUE(chunk->CalculateMesh());
    ASSERT_TRUE(chunk->pipeline.MeshNeedsBuilt());
    // Starts at 1 because the waiting chunk already holds one builder. The rest go to chunks from
    // row 2 up, clear of the prepared ones, at the same priority 6; the assertion below confirms
    // that the waiting chunk is the one that loses out.
    for (int32_t i = 1; i < ChunkManager::MaxMeshBuilders; i++) {
        kept.push_back(Spawn(i % 4, 2 + i / 16, (i / 4) % 4, 6));
        ASSERT_NE(manager->GetMeshBuilder(*kept.back()), nullptr);
    }
    std::shared_ptr<Chunk> urgent = Spawn(3, 9, 3, 0);
    ASSERT_NE(manager->GetMeshBuilder(*urgent), nullptr);
    ASSERT_EQ(chunk->meshBuilder.load(), nullptr) << "the waiting chunk lost its builder";
    manager->ProcessBuildQueue(1s);  // its build finds no builder
    // Frees the builders so that the drain below can lend one to the waiting chunk without another
    // theft.
    urgent->ClearMeshBuilderData();
    for (auto& other : kept) {
        other->ClearMeshBuilderData();
    }
    DrainQueue(ChunkQueueKind::MeshCalculation);
    manager->ProcessBuildQueue(1s);
    EXPECT_FALSE(chunk->pipeline.MeshNeedsCalculated());
    EXPECT_FALSE(chunk->pipeline.MeshNeedsBuilt()) << "shown";
}

// The same theft in the moment between the end of the calculation and the
// chunk taking note of it.
TEST_F(ChunkPipelineTest, ABuilderTakenAsItsCalculationEndsLeavesTheChunkToCalculateAgain) {
    std::shared_ptr<Chunk> chunk = ReadyForMesh(1, 1);
    ChunkMeshManager* builder = manager->GetMeshBuilder(*chunk);
    ASSERT_NE(builder, nullptr);
    // Runs inside CalculateMesh, after the data is made but before the chunk records it. It clears
    // both links and inUse under the builder lock, as one step for others who take that lock.
    builderLog->afterCalculate = [&] {
        std::lock_guard guard(ChunkManager::ChunkBuilderThreadLock);
        chunk->meshBuilder.store(nullptr);
        builder->chunk.store(nullptr);
        builder->inUse = false;
    };
    ASSERT_TRUE(chunk->CalculateMesh());
    // Removed before the second calculation, which would otherwise lose its builder in the same
    // way.
    builderLog->afterCalculate = nullptr;
    EXPECT_TRUE(chunk->pipeline.MeshNeedsCalculated());
    EXPECT_FALSE(chunk->pipeline.MeshNeedsBuilt());
    EXPECT_TRUE(manager->queues.unCalculatedChunks.IsQueuedAt(*chunk, 0));
    DrainQueue(ChunkQueueKind::MeshCalculation);
    manager->ProcessBuildQueue(1s);
    EXPECT_FALSE(chunk->pipeline.MeshNeedsBuilt()) << "shown";
}

TEST_F(ChunkPipelineTest, RemovalSavesOnlyChangedChunksAndWaitsForWorkers) {
    std::shared_ptr<Chunk> unchanged = Generated(1, 0, 1);
    // Clears any unsaved mark left by generation, so that this chunk counts as unchanged.
    unchanged->pipeline.TakeUnsaved();
    std::shared_ptr<Chunk> changed = Generated(2, 0, 1);
    changed->pipeline.MarkUnsaved();
    // Held by the very thread that serves the build queue, so removal has to skip the chunk and
    // try again later; blocking on the lock would never end.
    changed->workerLock.lock();  // a worker is busy with it
    unchanged->FlagToRemove();
    changed->FlagToRemove();
    manager->ProcessBuildQueue(1s);
    EXPECT_TRUE(unchanged->IsRemoved());
    EXPECT_EQ(manager->GetChunk(Index(0, 0, 0), Index(1, 0, 1)), nullptr);
    EXPECT_FALSE(changed->IsRemoved()) << "removal waits while a worker has the chunk";
    EXPECT_TRUE(storage.saved.empty());

    changed->workerLock.unlock();
    // The chunk is not flagged again: the removal request outlasts the skipped attempt. It is
    // saved only now, once the lock is free.
    manager->ProcessBuildQueue(1s);
    EXPECT_TRUE(changed->IsRemoved());
    ASSERT_EQ(storage.saved.size(), 1u);
    EXPECT_EQ(storage.saved[0], Index(2, 0, 1));
}

TEST_F(ChunkPipelineTest, ARemovedChunkStillQueuedIsPassedOverSafely) {
    std::weak_ptr<Chunk> watched;
    {
        // The inner scope drops the test's own reference, so whatever keeps the chunk alive
        // afterwards is held elsewhere.
        std::shared_ptr<Chunk> chunk = Spawn(1, 0, 1);
        watched = chunk;
        chunk->pipeline.MarkToRemove();
        ASSERT_TRUE(chunk->CustomUpdate());
    }
    EXPECT_FALSE(watched.expired()) << "the generation queue still holds it";
    // The entry is used up without running the generator. Reporting it as taken tells a consumer
    // loop to go on to the next entry instead of sleeping.
    const QueueStep step = manager->ProcessNext(ChunkQueueKind::Generation);
    EXPECT_TRUE(step.tookEntry);
    EXPECT_FALSE(step.ran);
    EXPECT_EQ(terrain.generated.load(), 0);
}

}  // namespace
}  // namespace Delvemark::Testing
