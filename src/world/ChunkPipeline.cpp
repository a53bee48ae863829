#include "world/ChunkPipeline.h"

#include <exception>

#include <fmt/format.h>

#include "engine/Log.h"
#include "world/Block.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"
#include "world/ChunkMeshManager.h"
#include "world/GenerationScope.h"
#include "world/MeshBuilderPool.h"

namespace Delvemark::ChunkPipeline {

namespace {

const char* Word(bool value) {
    return value ? "True" : "False";
}

std::string BuilderText(const ChunkMeshManager* builder) {
    return builder == nullptr ? std::string("None")
                              : fmt::format("ChunkMeshManager@{}", fmt::ptr(builder));
}

constexpr Direction SideNeighbours[] = {Direction::Front, Direction::Back, Direction::Left,
                                        Direction::Right};

void StartOrFinishFade(Chunk& chunk, bool instantly) {
    ChunkSceneSide* scene = chunk.sceneSide.get();
    if (scene == nullptr || !scene->HasFadeIn()) {
        return;
    }
    if (instantly) {
        scene->JumpFadeInToEnd();
    } else {
        scene->StartFadeIn();
    }
}

}  // namespace

// ---- generation

bool TryLoadBlockData(Chunk& chunk) {
    return chunk.Manager().services.storage->Load(chunk);
}

bool GenerateBlocks(Chunk& chunk) {
    ChunkPipelineState& state = chunk.pipeline;
    if (!state.TerrainNeedsGenerated()) {
        return false;
    }
    ChunkManager& manager = chunk.Manager();
    ChunkLighting& lighting = *manager.services.lighting;
    TerrainGeneration& terrain = *manager.services.terrain;
    if (TryLoadBlockData(chunk)) {
        state.MarkLoaded();
        chunk.CalculateHeightMap();
        terrain.CalculateBiomes(chunk);
        lighting.PopulateInitialLightLevels(chunk);
    } else if (chunk.indexY >= terrain.MaxTerrainHeight() + terrain.SeaLevel()) {
        // Wholly above the highest possible terrain: no blocks of its own, but
        // tree tops from below reach into it. Without any it is never lit,
        // meshed or saved; it still gets the sky fill, so that the chunks below
        // pull full light from it and blocks placed into it later start lit.
        terrain.GenerateTerrain(chunk);
        lighting.PopulateInitialLightLevels(chunk);
        state.MarkTerrainFilled();
        if (!chunk.HoldsBlocks()) {
            state.MarkEmptySky();
            return false;
        }
        // Blocks kept for it before it existed (a tree top, a structure)
        // make it a chunk like any other: lit, meshed and saved.
        state.MarkGenerated();
    } else {
        terrain.GenerateTerrain(chunk);
        state.MarkGenerated();
    }
    manager.AddToCalculateLightingQueue(chunk);
    return true;
}

void GenerateChunkTerrain(Chunk& chunk) {
    // Replaying kept writes and generating are generation's own writes: they
    // do not close the chunk to the generation of its neighbours.
    const GenerationScope generation;
    const bool kept = ReplayStrayData(chunk);
    GenerateBlocks(chunk);
    // And the writes that arrived while the chunk generated. A chunk that was
    // done already (lit meanwhile, met again in the queue, or an empty sky
    // chunk that is never lit) must be lit, and so meshed, again to show
    // them, and saved to keep them.
    const bool arrived = ReplayStrayData(chunk);
    if ((kept || arrived) && chunk.pipeline.MarkLateWrites()) {
        chunk.Manager().AddToCalculateLightingQueue(chunk);
    }
}

bool ReplayStrayData(Chunk& chunk) {
    ChunkManager& manager = chunk.Manager();
    const StrayWrites::Records records =
        manager.strayWrites.Take(chunk.regionIndex, chunk.chunkIndex);
    for (const RawBlockData& record : records.blocks) {
        chunk.SetBlockRaw(record.x, record.y, record.z, record.data, record.overwriteExisting);
        if (static_cast<int32_t>(record.data) > static_cast<int32_t>(BlockType::Air)) {
            chunk.MaxBlockHeight(record.y + 1);
        } else if (chunk.GetBlock(record.x, record.y + 1, record.z).isDecoration) {
            chunk.SetBlock(record.x, record.y + 1, record.z, BlockType::Air, false, false, true,
                           false);
        }
        manager.RunNeighbourChunkChecks(chunk, record.x, record.y, record.z, false);
    }
    for (const RawDirectionData& record : records.directions) {
        chunk.SetBlockDirectionSimple(record.x, record.y, record.z, record.data);
    }
    for (const RawOffsetAndScaleData& record : records.placements) {
        chunk.SetDecorationOffsetAndScale(record.x, record.y, record.z, record.offset,
                                          record.scale);
    }
    return !records.blocks.empty();
}

// ---- light

bool ReadyToLight(const Chunk& chunk) {
    for (Direction direction : SideNeighbours) {
        std::shared_ptr<Chunk> neighbour = chunk.GetNeighbourChunk(direction);
        if (!neighbour || neighbour->pipeline.TerrainNeedsGenerated()) {
            return false;
        }
    }
    return true;
}

void ApplyLight(Chunk& chunk, bool calculatingInstantly) {
    // A chunk still generating has no final blocks; lighting it now would
    // hand half-made light to its mesh. Its flags stay as they are so the
    // pipeline lights it once it is done.
    if (chunk.pipeline.TerrainNeedsGenerated()) {
        return;
    }
    chunk.pipeline.BeginLight();
    if (chunk.Manager().services.lighting->CalculateLight(chunk, calculatingInstantly)) {
        chunk.pipeline.MarkLit();
    }
}

bool CalculateLighting(Chunk& chunk) {
    if (!chunk.pipeline.MeshNeedsLight()) {
        return true;
    }
    if (!ReadyToLight(chunk)) {
        return false;
    }
    ApplyLight(chunk, false);
    chunk.Manager().AddToCalculateMeshQueue(chunk);
    return true;
}

// ---- mesh data

bool ReadyToCalculate(Chunk& chunk) {
    ChunkManager& manager = chunk.Manager();
    if (manager.services.lighting->disableAllLighting) {
        return true;
    }
    for (Direction direction : SideNeighbours) {
        std::shared_ptr<Chunk> neighbour = chunk.GetNeighbourChunk(direction);
        if (!neighbour) {
            return false;
        }
        if (neighbour->pipeline.LightingCalculated()) {
            continue;
        }
        // Chunks near the player pull their neighbours forward.
        const int32_t ours = chunk.spawnPriority.load();
        if (neighbour->spawnPriority.load() > ours) {
            neighbour->spawnPriority = ours;
            manager.AddToCalculateLightingQueue(*neighbour);
        }
        return false;
    }
    return true;
}

bool CalculateMesh(Chunk& chunk) {
    ChunkPipelineState& state = chunk.pipeline;
    if (!state.MeshNeedsCalculated()) {
        return true;
    }
    if (!ReadyToCalculate(chunk)) {
        return false;
    }
    ChunkManager& manager = chunk.Manager();
    if (chunk.meshBuilder.load() == nullptr) {
        manager.GetMeshBuilder(chunk);
    }
    ChunkMeshManager* builder = chunk.meshBuilder.load();
    if (builder == nullptr) {
        return false;
    }
    if (builder->isInstant) {
        // An immediate rebuild owns the chunk.
        return true;
    }
    if (builder->CalculateMesh()) {
        // Decided under the lending lock: a more urgent chunk may have taken
        // the builder between the end of its work and here, and then this
        // chunk must calculate again rather than wait for a build that has no
        // builder.
        std::lock_guard guard(MeshBuilderPool::ChunkBuilderThreadLock);
        if (chunk.meshBuilder.load() == builder && builder->chunk.load() == &chunk) {
            state.MarkMeshCalculated();
            manager.AddToUpdateQueue(chunk, false);
        } else {
            state.MarkNeedsMeshCalculation();
            manager.AddToCalculateMeshQueue(chunk);
        }
    } else {
        chunk.ClearMeshBuilderData();
        manager.AddToCalculateMeshQueue(chunk);
    }
    return true;
}

// ---- build queue and hand-over

bool CustomUpdate(Chunk& chunk) {
    ChunkManager& manager = chunk.Manager();
    if (chunk.pipeline.NeedsRemoved()) {
        return RemoveChunk(chunk);
    }
    if (chunk.pipeline.TerrainNeedsGenerated()) {
        chunk.spawnPriority = 0;
        manager.RegisterTerrainNeedsSpawned(chunk);
        return true;
    }
    for (const std::shared_ptr<ChunkHerd>& herd : chunk.Herds()) {
        herd->EnableAnimals();
    }
    if (!RebuildMesh(chunk, false, false)) {
        return false;
    }
    manager.chunksSpawned += 1;
    PlayerPresence& player = *manager.services.player;
    if (!player.IsInStartingPosition() && chunk.chunkIndex == player.StartingChunk()) {
        PlacePlayer(chunk, player);
    }
    player.CheckAndSpawnIntoWorld();
    return true;
}

void PlacePlayer(Chunk& chunk, PlayerPresence& player) {
    // The dry-land search reads the two rows above the ground, which often lie
    // in the chunk above. While that chunk is still generating they read as
    // Uncalculated, every column fails, and the player would be put at sea
    // level inside whatever hill stands here. Ask again on a later frame.
    const std::shared_ptr<Chunk> above = chunk.GetNeighbourChunk(Direction::Top);
    if (above && above->pipeline.TerrainNeedsGenerated()) {
        chunk.Manager().DeferPlayerPlacement(chunk.shared_from_this());
        return;
    }
    if (std::optional<Index> dryLand = chunk.TryFindDryLand()) {
        player.MoveToReadyPosition(chunk.shared_from_this(), *dryLand);
    } else {
        player.MoveToReadyPosition(nullptr, Index(0, 0, 0));
    }
}

bool RemoveChunk(Chunk& chunk) {
    // A worker still busy with the chunk: try again on a later frame.
    std::unique_lock busy(chunk.workerLock, std::try_to_lock);
    if (!busy.owns_lock()) {
        return false;
    }
    ChunkManager& manager = chunk.Manager();
    if (chunk.pipeline.NeedsSaved()) {
        manager.services.storage->Save(chunk);
        chunk.pipeline.TakeUnsaved();
    }
    manager.RemoveFromWorld(chunk);
    manager.chunksRemoved.fetch_add(1, std::memory_order_relaxed);
    chunk.ClearMeshBuilderData();
    try {
        std::lock_guard guard(MeshBuilderPool::ChunkBuilderThreadLock);
        if (chunk.sceneSide) {
            chunk.sceneSide->DestroyResources();
            chunk.sceneSide.reset();
        }
    } catch (const std::exception& failure) {
        Engine::Log::Error(
            fmt::format("Failed to destroy chunk {}: {}", chunk.ToString(), failure.what()));
    }
    return true;
}

namespace {

// The hand-over's steps. Each says whether the way on is open; a closed way
// has already left the chunk as it must be.
enum class Step { Continue, Done, Failed };

// Every way out that does not hand the mesh over leaves neither side attached
// and the chunk queued for its mesh data again.
void Abandon(Chunk& chunk) {
    chunk.ClearMeshBuilderData();
    chunk.pipeline.MarkNeedsMeshCalculation();
    chunk.Manager().AddToCalculateMeshQueue(chunk);
}

// Without instantly: the earlier stages must be done and a builder lent.
Step CheckQueuedBuild(Chunk& chunk) {
    if (chunk.pipeline.MeshNeedsLight() || chunk.pipeline.MeshNeedsCalculated()) {
        return Step::Done;  // earlier stages will requeue the chunk
    }
    if (chunk.meshBuilder.load() == nullptr) {
        chunk.Manager().AddToCalculateMeshQueue(chunk);
        return Step::Done;
    }
    return Step::Continue;
}

// The builder must still be attached to a chunk.
Step CheckBuilderAttached(Chunk& chunk, ChunkMeshManager* builder) {
    if (builder == nullptr) {
        Abandon(chunk);
        return Step::Failed;
    }
    if (builder->chunk.load() == nullptr) {
        Engine::Log::Error("Not in use");
        builder->inUse = false;
        chunk.meshBuilder.compare_exchange_strong(builder, nullptr);
        return Step::Done;
    }
    return Step::Continue;
}

// An immediate rebuild makes its mesh data here, on the main thread.
Step CalculateInstantly(Chunk& chunk, ChunkMeshManager& builder) {
    if (!builder.CalculateMesh()) {
        Abandon(chunk);
        return Step::Failed;
    }
    chunk.pipeline.MarkMeshCalculated();
    return Step::Continue;
}

// Hands the data to the engine. Claimed under the lending lock so that no
// steal takes the builder while it hands its data over.
Step HandOver(Chunk& chunk, ChunkMeshManager& builder, bool instantly) {
    {
        std::lock_guard guard(MeshBuilderPool::ChunkBuilderThreadLock);
        if (chunk.meshBuilder.load() != &builder || builder.chunk.load() != &chunk) {
            Abandon(chunk);
            return Step::Failed;
        }
        builder.building = true;
    }
    const bool built = builder.BuildMesh();
    builder.building = false;
    if (!built) {
        chunk.pipeline.MarkBuildFailed();
        Abandon(chunk);
        return Step::Failed;
    }
    chunk.pipeline.MarkBuilt();
    StartOrFinishFade(chunk, instantly);
    chunk.ClearMeshBuilderData();
    return Step::Done;
}

bool Result(Step step) {
    return step != Step::Failed;
}

bool RebuildMeshUnguarded(Chunk& chunk, bool instantly, bool secondIteration) {
    if (instantly) {
        ApplyLight(chunk, instantly && !secondIteration);
    } else if (const Step queued = CheckQueuedBuild(chunk); queued != Step::Continue) {
        return Result(queued);
    }
    ChunkMeshManager* builder = chunk.meshBuilder.load();
    if (const Step attached = CheckBuilderAttached(chunk, builder); attached != Step::Continue) {
        return Result(attached);
    }
    if (instantly) {
        if (const Step calculated = CalculateInstantly(chunk, *builder);
            calculated != Step::Continue) {
            return Result(calculated);
        }
    }
    if (!chunk.pipeline.MeshNeedsBuilt()) {
        if (instantly) {
            Engine::Log::Error("Shouldn't be happening!");
        }
        chunk.ClearMeshBuilderData();
        return false;
    }
    return Result(HandOver(chunk, *builder, instantly));
}

}  // namespace

bool RebuildMesh(Chunk& chunk, bool instantly, bool secondIteration) {
    if (!instantly && !chunk.pipeline.MeshNeedsBuilt()) {
        return true;
    }
    try {
        return RebuildMeshUnguarded(chunk, instantly, secondIteration);
    } catch (const std::exception& failure) {
        Engine::Log::Error("Error: " + chunk.ToString());
        Engine::Log::Error(fmt::format("{}, ", failure.what()));
        Engine::Log::Error(fmt::format(
            "Builder: {} Instant: {} Instant: {}, {}", BuilderText(chunk.meshBuilder.load()),
            BuilderText(chunk.Manager().builderPool.PlayerDedicatedBuilder()), Word(instantly),
            Word(secondIteration)));
        try {
            Abandon(chunk);
        } catch (const std::exception&) {
        }
        return false;
    }
}

void RebuildMeshInstantly(Chunk& chunk, int32_t yPositionChanged, bool secondIteration) {
    if (!chunk.pipeline.BeginInstantBuild()) {
        return;
    }
    GetInstantBuilder(chunk, yPositionChanged);
    RebuildMesh(chunk, true, secondIteration);
    chunk.pipeline.EndInstantBuild();
}

void GetInstantBuilder(Chunk& chunk, int32_t yPositionChanged) {
    if (chunk.meshBuilder.load() != nullptr) {
        chunk.spawnPriority = ChunkManager::InstantBuildPriority;
        chunk.ClearMeshBuilderData();
    }
    ChunkMeshManager* instant = chunk.Manager().builderPool.PlayerDedicatedBuilder();
    if (instant == nullptr) {
        return;
    }
    std::lock_guard guard(MeshBuilderPool::ChunkBuilderThreadLock);
    instant->Initialise(chunk, true);
    instant->PrimeInstantBuild(yPositionChanged);
}

}  // namespace Delvemark::ChunkPipeline
