// The chunk's pipeline steps: generation, light, mesh data, the main-thread
// update from the build queue and the hand-over of mesh data.

#include <exception>

#include <fmt/format.h>

#include "engine/Log.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"
#include "world/ChunkMeshManager.h"

namespace Delvemark {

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

}  // namespace

bool Chunk::TryLoadBlockData() {
    return manager.services.storage->Load(*this);
}

bool Chunk::GenerateBlocks() {
    if (!terrainNeedsGenerated) {
        return false;
    }
    ChunkLighting& lighting = *manager.services.lighting;
    TerrainGeneration& terrain = *manager.services.terrain;
    if (TryLoadBlockData()) {
        closedToGeneration = true;
        terrainNeedsGenerated = false;
        meshNeedsLight = true;
        CalculateHeightMap();
        terrain.CalculateBiomes(*this);
        lighting.PopulateInitialLightLevels(*this);
    } else if (indexY >= terrain.MaxTerrainHeight() + terrain.SeaLevel()) {
        // Wholly above the highest possible terrain: no blocks of its own, but
        // tree tops from below reach into it. Without any it is never lit,
        // meshed or saved; it still gets the sky fill, so that the chunks below
        // pull full light from it and blocks placed into it later start lit.
        terrain.GenerateTerrain(*this);
        lighting.PopulateInitialLightLevels(*this);
        terrainNeedsGenerated = false;
        if (!HoldsBlocks()) {
            meshNeedsCalculated = false;
            needsSaved = false;
            meshNeedsLight = false;
            return false;
        }
        // Blocks kept for it before it existed (a tree top, a structure)
        // make it a chunk like any other: lit, meshed and saved.
        needsSaved = true;
        meshNeedsLight = true;
    } else {
        terrain.GenerateTerrain(*this);
        needsSaved = true;
        terrainNeedsGenerated = false;
        meshNeedsLight = true;
    }
    manager.AddToCalculateLightingQueue(*this);
    return true;
}

bool Chunk::HoldsBlocks() const {
    for (int32_t raw = 0; raw < blockCount; raw++) {
        if (static_cast<int32_t>(GetBlockTypeSimple(raw)) > static_cast<int32_t>(BlockType::Air)) {
            return true;
        }
    }
    return false;
}

bool Chunk::ReadyToLight() const {
    for (Direction direction : SideNeighbours) {
        std::shared_ptr<Chunk> neighbour = GetNeighbourChunk(direction);
        if (!neighbour || neighbour->terrainNeedsGenerated) {
            return false;
        }
    }
    return true;
}

bool Chunk::CalculateLighting() {
    if (!meshNeedsLight) {
        return true;
    }
    if (!ReadyToLight()) {
        return false;
    }
    manager.services.lighting->CalculateLight(*this, false);
    manager.AddToCalculateMeshQueue(*this);
    return true;
}

bool Chunk::ReadyToCalculate() {
    if (manager.services.lighting->disableAllLighting) {
        return true;
    }
    for (Direction direction : SideNeighbours) {
        std::shared_ptr<Chunk> neighbour = GetNeighbourChunk(direction);
        if (!neighbour) {
            return false;
        }
        if (neighbour->lightingCalculated) {
            continue;
        }
        // Chunks near the player pull their neighbours forward.
        const int32_t ours = spawnPriority.load();
        if (neighbour->spawnPriority.load() > ours) {
            neighbour->spawnPriority = ours;
            manager.AddToCalculateLightingQueue(*neighbour);
        }
        return false;
    }
    return true;
}

bool Chunk::CalculateMesh() {
    if (!meshNeedsCalculated) {
        return true;
    }
    if (!ReadyToCalculate()) {
        return false;
    }
    if (meshBuilder.load() == nullptr) {
        manager.GetMeshBuilder(*this);
    }
    ChunkMeshManager* builder = meshBuilder.load();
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
        std::lock_guard guard(ChunkManager::ChunkBuilderThreadLock);
        if (meshBuilder.load() == builder && builder->chunk.load() == this) {
            meshNeedsCalculated = false;
            meshNeedsBuilt = true;
            manager.AddToUpdateQueue(*this, false);
        } else {
            meshNeedsCalculated = true;
            manager.AddToCalculateMeshQueue(*this);
        }
    } else {
        ClearMeshBuilderData();
        manager.AddToCalculateMeshQueue(*this);
    }
    return true;
}

bool Chunk::CustomUpdate() {
    if (needsRemoved) {
        return RemoveChunk();
    }
    if (terrainNeedsGenerated) {
        spawnPriority = 0;
        manager.RegisterTerrainNeedsSpawned(*this);
        return true;
    }
    for (const std::shared_ptr<ChunkHerd>& herd : Herds()) {
        herd->EnableAnimals();
    }
    if (!RebuildMesh(false, false)) {
        return false;
    }
    manager.chunksSpawned += 1;
    PlayerPresence& player = *manager.services.player;
    if (!player.IsInStartingPosition() && chunkIndex == player.StartingChunk()) {
        PlacePlayer(player);
    }
    player.CheckAndSpawnIntoWorld();
    return true;
}

void Chunk::PlacePlayer(PlayerPresence& player) {
    // The dry-land search reads the two rows above the ground, which often lie
    // in the chunk above. While that chunk is still generating they read as
    // Uncalculated, every column fails, and the player would be put at sea
    // level inside whatever hill stands here. Ask again on a later frame.
    const std::shared_ptr<Chunk> above = GetNeighbourChunk(Direction::Top);
    if (above && above->terrainNeedsGenerated) {
        manager.DeferPlayerPlacement(shared_from_this());
        return;
    }
    if (std::optional<Index> dryLand = TryFindDryLand()) {
        player.MoveToReadyPosition(shared_from_this(), *dryLand);
    } else {
        player.MoveToReadyPosition(nullptr, Index(0, 0, 0));
    }
}

bool Chunk::RemoveChunk() {
    // A worker still busy with the chunk: try again on a later frame.
    std::unique_lock busy(workerLock, std::try_to_lock);
    if (!busy.owns_lock()) {
        return false;
    }
    if (needsSaved) {
        manager.services.storage->Save(*this);
        needsSaved = false;
    }
    RemoveFromWorld();
    manager.chunksRemoved.fetch_add(1, std::memory_order_relaxed);
    // What lives with the chunk goes with it: its herds, and the lights and
    // objects of its blocks (a reload queues them again).
    for (const std::shared_ptr<ChunkHerd>& herd : Herds()) {
        herd->ChunkRemoved();
    }
    manager.services.objects->ForgetChunk(*this);
    ClearMeshBuilderData();
    try {
        std::lock_guard guard(ChunkManager::ChunkBuilderThreadLock);
        if (sceneSide) {
            sceneSide->DestroyResources();
            sceneSide.reset();
        }
    } catch (const std::exception& failure) {
        Engine::Log::Error(
            fmt::format("Failed to destroy chunk {}: {}", ToString(), failure.what()));
    }
    return true;
}

void Chunk::RemoveFromWorld() {
    removed = true;
    manager.RemoveFromTable(*this);
}

void Chunk::StartOrFinishFade(bool instantly) {
    if (!sceneSide || !sceneSide->HasFadeIn()) {
        return;
    }
    if (instantly) {
        sceneSide->JumpFadeInToEnd();
    } else {
        sceneSide->StartFadeIn();
    }
}

bool Chunk::RebuildMesh(bool instantly, bool secondIteration) {
    if (!instantly && !meshNeedsBuilt) {
        return true;
    }
    // Every way out that does not hand the mesh over leaves neither side
    // attached and the chunk queued for its mesh data again.
    auto abandon = [this] {
        ClearMeshBuilderData();
        meshNeedsCalculated = true;
        manager.AddToCalculateMeshQueue(*this);
    };
    try {
        if (instantly) {
            manager.services.lighting->CalculateLight(*this, instantly && !secondIteration);
        } else {
            if (meshNeedsLight || meshNeedsCalculated) {
                return true;
            }
            if (meshBuilder.load() == nullptr) {
                manager.AddToCalculateMeshQueue(*this);
                return true;
            }
        }
        ChunkMeshManager* builder = meshBuilder.load();
        if (builder == nullptr) {
            abandon();
            return false;
        }
        if (builder->chunk.load() == nullptr) {
            Engine::Log::Error("Not in use");
            builder->inUse = false;
            meshBuilder.compare_exchange_strong(builder, nullptr);
            return true;
        }
        if (instantly) {
            if (!builder->CalculateMesh()) {
                abandon();
                return false;
            }
            meshNeedsCalculated = false;
        }
        if (!meshNeedsBuilt) {
            if (instantly) {
                Engine::Log::Error("Shouldn't be happening!");
            }
            ClearMeshBuilderData();
            return false;
        }
        {
            // Claimed under the lending lock so that no steal takes the
            // builder while it hands its data over.
            std::lock_guard guard(ChunkManager::ChunkBuilderThreadLock);
            if (meshBuilder.load() != builder || builder->chunk.load() != this) {
                abandon();
                return false;
            }
            builder->building = true;
        }
        const bool built = builder->BuildMesh();
        builder->building = false;
        if (!built) {
            meshNeedsBuilt = false;
            abandon();
            return false;
        }
        meshNeedsBuilt = false;
        StartOrFinishFade(instantly);
        ClearMeshBuilderData();
        return true;
    } catch (const std::exception& failure) {
        Engine::Log::Error("Error: " + ToString());
        Engine::Log::Error(fmt::format("{}, ", failure.what()));
        Engine::Log::Error(fmt::format("Builder: {} Instant: {} Instant: {}, {}",
                                       BuilderText(meshBuilder.load()),
                                       BuilderText(manager.playerDedicatedBuilder.get()),
                                       Word(instantly), Word(secondIteration)));
        try {
            abandon();
        } catch (const std::exception&) {
        }
        return false;
    }
}

void Chunk::RebuildMeshInstantly(int32_t yPositionChanged, bool secondIteration) {
    if (buildingInstantly.exchange(true)) {
        return;
    }
    GetInstantBuilder(yPositionChanged);
    RebuildMesh(true, secondIteration);
    buildingInstantly = false;
}

void Chunk::GetInstantBuilder(int32_t yPositionChanged) {
    if (meshBuilder.load() != nullptr) {
        spawnPriority = ChunkManager::InstantBuildPriority;
        ClearMeshBuilderData();
    }
    ChunkMeshManager* instant = manager.playerDedicatedBuilder.get();
    if (instant == nullptr) {
        return;
    }
    std::lock_guard guard(ChunkManager::ChunkBuilderThreadLock);
    instant->Initialise(*this, true);
    instant->PrimeInstantBuild(yPositionChanged);
}

void Chunk::ClearMeshBuilderData() {
    std::lock_guard guard(ChunkManager::ChunkBuilderThreadLock);
    FreeMeshBuilder();
}

void Chunk::FreeMeshBuilder() {
    ChunkMeshManager* builder = meshBuilder.exchange(nullptr);
    if (builder == nullptr) {
        return;
    }
    Chunk* expected = this;
    // A builder that has meanwhile been lent to another chunk stays with it.
    if (builder->chunk.compare_exchange_strong(expected, nullptr) || expected == nullptr) {
        builder->inUse = false;
    }
}

void Chunk::SetRebuildFlags() {
    meshNeedsBuilt = true;
    meshNeedsLight = true;
    meshNeedsCalculated = true;
}

}  // namespace Delvemark
