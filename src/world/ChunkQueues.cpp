/*
 * Decides whether a chunk may enter a work queue and at which priority, and runs the build queue
 * for a frame. The Add methods check the chunk's pipeline flags, map its priority through
 * QueuePriority and append; the flags have to be set first, or the call does nothing.
 * ProcessBuildQueue checks them again when it takes an entry, because they may have changed while
 * the chunk waited.
 */
#include "world/ChunkQueues.h"

#include <exception>

#include <fmt/format.h>

#include "engine/Log.h"
#include "world/Chunk.h"
#include "world/ChunkServices.h"

namespace Delvemark {

ChunkQueues::ChunkQueues(const ChunkServices& services, int32_t maxSpawnRange)
    : emptyChunks(ChunkQueueKind::Generation, maxSpawnRange),
      chunksToLight(ChunkQueueKind::Lighting, maxSpawnRange),
      unCalculatedChunks(ChunkQueueKind::MeshCalculation, maxSpawnRange),
      chunksToUpdate(ChunkQueueKind::Build, maxSpawnRange),
      services(services),
      maxSpawnRange(maxSpawnRange) {}

void ChunkQueues::Resize(int32_t range) {
    for (ChunkQueue* queue : {&emptyChunks, &chunksToLight, &unCalculatedChunks, &chunksToUpdate}) {
        queue->Resize(range);
    }
    // Set after the queues, so that when the range grows QueuePriority never gives out a priority
    // their tables do not have yet.
    maxSpawnRange = range;
}

void ChunkQueues::Clear() {
    for (ChunkQueue* queue : {&emptyChunks, &chunksToLight, &unCalculatedChunks, &chunksToUpdate}) {
        queue->Clear();
    }
}

ChunkQueue& ChunkQueues::Queue(ChunkQueueKind kind) {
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
    // Serves Build, and gives the function a return for values outside the enum.
    return chunksToUpdate;
}

// With a range of 10, priority 4 stays 4, the instant-build marker becomes 0, and both 14 and -1
// become 9.
int32_t ChunkQueues::QueuePriority(Chunk& chunk) const {
    const int32_t range = MaxSpawnRange();
    const int32_t priority = chunk.spawnPriority.load();
    if (priority >= 0 && priority < range) {
        return priority;
    }
    // The instant builder's marker asks to go first; any other stray value
    // (a priority left over from a larger view distance) waits at the back.
    const int32_t mapped = priority == InstantBuildPriority ? 0 : range - 1;
    // Stored because ProcessBuildQueue compares spawnPriority with the priority it is serving:
    // with the marker still in place, an entry at 0 would look as if it belonged further back.
    chunk.spawnPriority = mapped;
    return mapped;
}

void ChunkQueues::RegisterTerrainNeedsSpawned(Chunk& chunk) {
    emptyChunks.Append(chunk.shared_from_this(), QueuePriority(chunk));
}

void ChunkQueues::AddToCalculateLightingQueue(Chunk& chunk) {
    if (services.lighting->disableAllLighting) {
        // Also sets meshNeedsCalculated, without which the next call would turn the chunk away.
        chunk.pipeline.MarkLightSkipped();
        AddToCalculateMeshQueue(chunk);
        return;
    }
    const int32_t priority = QueuePriority(chunk);
    if (chunk.pipeline.TerrainNeedsGenerated() || !chunk.pipeline.MeshNeedsLight() ||
        chunksToLight.IsQueuedAt(chunk, priority)) {
        return;
    }
    chunk.pipeline.WithdrawBuild();
    chunksToLight.Append(chunk.shared_from_this(), priority);
}

void ChunkQueues::AddToCalculateMeshQueue(Chunk& chunk) {
    const int32_t priority = QueuePriority(chunk);
    if (chunk.pipeline.TerrainNeedsGenerated() || !chunk.pipeline.MeshNeedsCalculated() ||
        unCalculatedChunks.IsQueuedAt(chunk, priority)) {
        return;
    }
    // Must come before the append: a worker may take the chunk at once and finish its mesh, and a
    // later withdrawal would wipe out that new build request.
    chunk.pipeline.WithdrawBuild();
    unCalculatedChunks.Append(chunk.shared_from_this(), priority);
}

// A chunk flagged for removal gets in whatever its mesh state; any other needs its terrain and
// finished mesh data.
void ChunkQueues::AddToUpdateQueue(Chunk& chunk, bool insertAtFront) {
    if (!chunk.pipeline.NeedsRemoved() &&
        !(chunk.pipeline.MeshNeedsBuilt() && !chunk.pipeline.TerrainNeedsGenerated())) {
        return;
    }
    // An older entry at, say, priority 5 stays where it is. When its turn comes after the mesh was
    // built, ProcessBuildQueue finds nothing to build and lets it go.
    if (insertAtFront) {
        chunk.spawnPriority = 0;
    }
    const int32_t priority = QueuePriority(chunk);
    if (chunksToUpdate.IsQueuedAt(chunk, priority)) {
        return;
    }
    try {
        chunksToUpdate.Append(chunk.shared_from_this(), priority);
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

// Takes the priority as given: no mapping, no check of the pipeline flags, and the chunk's
// spawnPriority stays unchanged.
bool ChunkQueues::AppendToQueue(ChunkQueueKind kind, Chunk& chunk, int32_t priority,
                                size_t sizeLimit) {
    return Queue(kind).Append(chunk.shared_from_this(), priority, sizeLimit);
}

int32_t ChunkQueues::ProcessBuildQueue(std::chrono::steady_clock::time_point start,
                                       std::chrono::steady_clock::duration budget) {
    int32_t updates = 0;
    const int32_t priorities = chunksToUpdate.PriorityCount();
    for (int32_t p = 0; p < priorities; p++) {
        bool first = true;
        // The first pass ignores the budget, so urgent chunks that use up the frame cannot starve
        // the lower priorities completely.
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
                chunk->pipeline.NeedsRemoved() ||
                (chunk->spawnPriority.load() <= p && chunk->pipeline.MeshNeedsBuilt());
            // An entry taken at 2 whose chunk now has priority 5 moves to 5 if its mesh still
            // waits; with priority 1 it would have been served here. Without a waiting mesh it is
            // dropped, its bit already cleared by TakeNext.
            if (!eligible) {
                if (chunk->pipeline.MeshNeedsBuilt() && !chunk->pipeline.TerrainNeedsGenerated()) {
                    chunksToUpdate.Append(chunk,
                                          QueuePriority(*chunk));  // served at its own priority
                }
                continue;
            }
            updates += 1;
            // Read before the call, so the time is booked under the work that was asked for.
            const bool removal = chunk->pipeline.NeedsRemoved();
            const auto updateStart = std::chrono::steady_clock::now();
            const bool done = chunk->CustomUpdate();
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - updateStart)
                    .count();
            (removal ? buildTimes.removalSeconds : buildTimes.handOverSeconds) += seconds;
            if (!done) {
                // Goes to the waiting pool, so this walk does not meet the same chunk again before
                // a swap.
                chunksToUpdate.Append(chunk, p);
            }
        }
        // The budget is tested last: the swap happens even when time is up, leaving the new main
        // pool ready for the next frame, and only the restart depends on time left.
        if (chunksToUpdate.MainPoolRemaining(p) == 0 && chunksToUpdate.WaitingPoolCount(p) > 0 &&
            chunksToUpdate.SwapIfDrained(p) && std::chrono::steady_clock::now() - start < budget) {
            // The loop's increment turns this into 0.
            p = -1;  // all priorities again, within the same budget
        }
    }
    return updates;
}

}  // namespace Delvemark
