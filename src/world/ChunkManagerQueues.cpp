// The chunk manager's queue rules, work items, queue consumers, builder
// lending and neighbour refresh.

#include <algorithm>
#include <exception>

#include <fmt/format.h>

#include "engine/Log.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"
#include "world/ChunkMeshManager.h"
#include "world/GenerationScope.h"

namespace Delvemark {

ChunkQueue& ChunkManager::Queue(ChunkQueueKind kind) {
    switch (kind) {
        case ChunkQueueKind::Generation:
            return emptyChunks;
        case ChunkQueueKind::Lighting:
            return chunksToLight;
        case ChunkQueueKind::MeshCalculation:
            return unCalculatedChunks;
        case ChunkQueueKind::Build:
            break;
    }
    return chunksToUpdate;
}

int32_t ChunkManager::QueuePriority(Chunk& chunk) const {
    const int32_t range = MaxSpawnRange();
    const int32_t priority = chunk.spawnPriority.load();
    if (priority >= 0 && priority < range) {
        return priority;
    }
    // The instant builder's marker asks to go first; any other stray value
    // (a priority left over from a larger view distance) waits at the back.
    const int32_t mapped = priority == InstantBuildPriority ? 0 : range - 1;
    chunk.spawnPriority = mapped;
    return mapped;
}

bool ChunkManager::QueueChunk(ChunkQueue& queue, Chunk& chunk, int32_t priority) {
    return queue.Append(chunk.shared_from_this(), priority);
}

void ChunkManager::RegisterTerrainNeedsSpawned(Chunk& chunk) {
    QueueChunk(emptyChunks, chunk, QueuePriority(chunk));
}

void ChunkManager::AddToCalculateLightingQueue(Chunk& chunk) {
    if (services.lighting->disableAllLighting) {
        chunk.meshNeedsLight = false;
        chunk.lightingCalculated = true;
        chunk.meshNeedsCalculated = true;
        AddToCalculateMeshQueue(chunk);
        return;
    }
    const int32_t priority = QueuePriority(chunk);
    if (chunk.terrainNeedsGenerated || !chunk.meshNeedsLight ||
        chunksToLight.IsQueuedAt(chunk, priority)) {
        return;
    }
    chunk.meshNeedsBuilt = false;
    QueueChunk(chunksToLight, chunk, priority);
}

void ChunkManager::AddToCalculateMeshQueue(Chunk& chunk) {
    const int32_t priority = QueuePriority(chunk);
    if (chunk.terrainNeedsGenerated || !chunk.meshNeedsCalculated ||
        unCalculatedChunks.IsQueuedAt(chunk, priority)) {
        return;
    }
    chunk.meshNeedsBuilt = false;
    QueueChunk(unCalculatedChunks, chunk, priority);
}

void ChunkManager::AddToUpdateQueue(Chunk& chunk, bool insertAtFront) {
    if (!chunk.needsRemoved && !(chunk.meshNeedsBuilt && !chunk.terrainNeedsGenerated)) {
        return;
    }
    if (insertAtFront) {
        chunk.spawnPriority = 0;
    }
    const int32_t priority = QueuePriority(chunk);
    if (chunksToUpdate.IsQueuedAt(chunk, priority)) {
        return;
    }
    try {
        QueueChunk(chunksToUpdate, chunk, priority);
    } catch (const std::exception& failure) {
        Engine::Log::Error(failure.what());
        Engine::Log::Error(fmt::format("Chunk Spawn Priority {}", priority));
        Engine::Log::Error(
            fmt::format("Update Main Pool Index {}", chunksToUpdate.MainPoolIndex(priority)));
        Engine::Log::Error(
            fmt::format("Update Wait Pool Index {}", chunksToUpdate.WaitingPoolIndex(priority)));
        Engine::Log::Error(
            fmt::format("Chunks To Update count {}", chunksToUpdate.WaitingPoolCount(priority)));
        throw;
    }
}

bool ChunkManager::AppendToQueue(ChunkQueueKind kind, Chunk& chunk, int32_t priority,
                                 size_t sizeLimit) {
    return Queue(kind).Append(chunk.shared_from_this(), priority, sizeLimit);
}

// ---- work items. The queue clears the chunk's bit as the entry leaves it,
// before the work runs, so whatever the work queues again keeps its own bit.

bool ChunkManager::GenerateChunkTerrain(Chunk& chunk, int32_t) {
    // Replaying kept writes and generating are generation's own writes: they
    // do not close the chunk to the generation of its neighbours.
    const GenerationScope generation;
    const bool kept = ReplayStrayData(chunk);
    chunk.GenerateBlocks();
    // And the writes that arrived while the chunk generated. A chunk that was
    // done already (lit meanwhile, met again in the queue, or an empty sky
    // chunk that is never lit) must be lit, and so meshed, again to show
    // them, and saved to keep them.
    const bool arrived = ReplayStrayData(chunk);
    if ((kept || arrived) && !chunk.terrainNeedsGenerated && !chunk.meshNeedsLight) {
        chunk.needsSaved = true;
        chunk.meshNeedsLight = true;
        AddToCalculateLightingQueue(chunk);
    }
    return true;
}

bool ChunkManager::CalculateLighting(Chunk& chunk, int32_t) {
    return chunk.CalculateLighting();
}

bool ChunkManager::CalculateMesh(Chunk& chunk, int32_t) {
    return chunk.CalculateMesh();
}

ChunkManager::ThreadTask ChunkManager::WorkItem(ChunkQueueKind kind) const {
    switch (kind) {
        case ChunkQueueKind::Generation:
            return &ChunkManager::GenerateChunkTerrain;
        case ChunkQueueKind::Lighting:
            return &ChunkManager::CalculateLighting;
        case ChunkQueueKind::MeshCalculation:
        case ChunkQueueKind::Build:
            break;
    }
    return &ChunkManager::CalculateMesh;
}

QueueStep ChunkManager::ProcessNext(ChunkQueueKind kind) {
    QueueStep step;
    ChunkQueue& queue = Queue(kind);
    const ThreadTask task = WorkItem(kind);
    const int32_t priorities = queue.PriorityCount();
    for (int32_t p = 0; p < priorities; p++) {
        if (queue.MainPoolRemaining(p) == 0 && !queue.SwapIfDrained(p)) {
            continue;
        }
        std::shared_ptr<Chunk> chunk = queue.TakeNext(p);
        if (!chunk) {
            continue;
        }
        step.tookEntry = true;
        step.priority = p;
        step.chunk = chunk;
        if (chunk->IsRemoved()) {
            return step;
        }
        // A chunk whose priority moved more than one step away is passed
        // over here and served at its own priority, so that a change of
        // priority can never leave it out of the queue.
        if (chunk->spawnPriority.load() > p + 1) {
            queue.Append(chunk, QueuePriority(*chunk));
            return step;
        }
        {
            std::lock_guard busy(chunk->workerLock);
            if (chunk->IsRemoved()) {
                return step;
            }
            step.ran = true;
            step.done = (this->*task)(*chunk, p);
        }
        if (!step.done) {
            queue.Append(chunk, std::min(p + 1, priorities - 1));
        }
        return step;
    }
    return step;
}

void ChunkManager::DeferPlayerPlacement(const std::shared_ptr<Chunk>& startingChunk) {
    deferredPlayerPlacement = startingChunk;
}

void ChunkManager::RetryDeferredPlayerPlacement() {
    const std::shared_ptr<Chunk> chunk = deferredPlayerPlacement.lock();
    deferredPlayerPlacement.reset();
    if (!chunk || chunk->IsRemoved() || services.player->IsInStartingPosition()) {
        return;
    }
    chunk->PlacePlayer(*services.player);
    services.player->CheckAndSpawnIntoWorld();
}

int32_t ChunkManager::ProcessBuildQueue(std::chrono::steady_clock::duration budget) {
    const auto start = std::chrono::steady_clock::now();
    RetryDeferredPlayerPlacement();
    int32_t updates = 0;
    const int32_t priorities = chunksToUpdate.PriorityCount();
    for (int32_t p = 0; p < priorities; p++) {
        bool first = true;
        while (first || std::chrono::steady_clock::now() - start < budget) {
            first = false;
            std::shared_ptr<Chunk> chunk = chunksToUpdate.TakeNext(p);
            if (!chunk) {
                break;
            }
            if (chunk->IsRemoved()) {
                continue;
            }
            // A chunk flagged for removal is always served, whatever its
            // priority became, so that it cannot linger unremoved.
            const bool eligible =
                chunk->needsRemoved || (chunk->spawnPriority.load() <= p && chunk->meshNeedsBuilt);
            if (!eligible) {
                if (chunk->meshNeedsBuilt && !chunk->terrainNeedsGenerated) {
                    chunksToUpdate.Append(chunk,
                                          QueuePriority(*chunk));  // served at its own priority
                }
                continue;
            }
            updates += 1;
            if (!chunk->CustomUpdate()) {
                chunksToUpdate.Append(chunk, p);
            }
        }
        if (chunksToUpdate.MainPoolRemaining(p) == 0 && chunksToUpdate.WaitingPoolCount(p) > 0 &&
            chunksToUpdate.SwapIfDrained(p) && std::chrono::steady_clock::now() - start < budget) {
            p = -1;  // all priorities again, within the same budget
        }
    }
    return updates;
}

// ---- builders

ChunkMeshManager* ChunkManager::LendBuilder(ChunkMeshManager& builder, Chunk& chunk) {
    builder.Initialise(chunk, false);
    return chunk.meshBuilder.load();
}

ChunkMeshManager* ChunkManager::GetMeshBuilder(Chunk& chunk) {
    std::lock_guard guard(ChunkBuilderThreadLock);
    ChunkMeshManager* leastUrgent = nullptr;
    int32_t leastUrgentPriority = chunk.spawnPriority.load();
    for (const std::unique_ptr<ChunkMeshManager>& builder : meshBuilders) {
        if (!builder->inUse) {
            return LendBuilder(*builder, chunk);
        }
        // A builder in the middle of its work is never taken away.
        if (builder->calculating || builder->building) {
            continue;
        }
        Chunk* holder = builder->chunk.load();
        if (holder != nullptr && holder->spawnPriority.load() > leastUrgentPriority) {
            leastUrgent = builder.get();
            leastUrgentPriority = holder->spawnPriority.load();
        }
    }
    if (static_cast<int32_t>(meshBuilders.size()) < MaxMeshBuilders) {
        meshBuilders.push_back(services.createMeshBuilder(*this, false));
        return LendBuilder(*meshBuilders.back(), chunk);
    }
    if (leastUrgent != nullptr && chunk.spawnPriority.load() < MaxSpawnRange() / 2) {
        Engine::Log::Warning(
            "Builder stolen. If you see this a lot you should up your "
            "ChunkManager.MaxMeshBuilders");
        Chunk* holder = leastUrgent->chunk.load();
        holder->meshNeedsCalculated = true;
        holder->meshBuilder.store(nullptr);
        leastUrgent->chunk.store(nullptr);
        leastUrgent->inUse = false;
        AddToCalculateLightingQueue(*holder);
        // A holder that needs no light (it had calculated and was waiting to
        // hand its mesh over, say) is in no queue that would calculate it
        // again: without this it would never be shown.
        if (!holder->meshNeedsLight) {
            AddToCalculateMeshQueue(*holder);
        }
        return LendBuilder(*leastUrgent, chunk);
    }
    return nullptr;
}

// ---- neighbour refresh

void ChunkManager::RunNeighbourChunkChecks(Chunk& chunk, int32_t x, int32_t y, int32_t z,
                                           bool updateInstantly) {
    struct Border {
        Direction direction;
        int32_t row;
    };
    Border borders[3];
    int32_t count = 0;
    if (x == 0) {
        borders[count++] = {Direction::Left, y};
    } else if (x == chunkWidth - 1) {
        borders[count++] = {Direction::Right, y};
    }
    if (y == 0) {
        borders[count++] = {Direction::Bottom, chunkHeight - 1};
    } else if (y == chunkHeight - 1) {
        borders[count++] = {Direction::Top, 0};
    }
    if (z == 0) {
        borders[count++] = {Direction::Back, y};
    } else if (z == chunkWidth - 1) {
        borders[count++] = {Direction::Front, y};
    }
    for (int32_t i = 0; i < count; i++) {
        std::shared_ptr<Chunk> neighbour = chunk.GetNeighbourChunk(borders[i].direction);
        if (!neighbour || (neighbour->meshNeedsLight && !updateInstantly)) {
            continue;
        }
        neighbour->meshNeedsLight = true;
        if (updateInstantly) {
            neighbour->RebuildMeshInstantly(borders[i].row, false);
        } else {
            AddToCalculateLightingQueue(*neighbour);
        }
    }
}

}  // namespace Delvemark
