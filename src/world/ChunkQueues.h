#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "world/ChunkQueue.h"
#include "world/ChunkQueueKind.h"

namespace Delvemark {

class Chunk;
struct ChunkServices;

// The chunk manager's four work queues and the rules for entering them: which
// chunk goes into which queue at which priority, and what its state must be.
// The number of priorities is the view distance.
//
// Threads: any thread appends; each queue has one consumer (the generation,
// lighting and mesh-calculation workers; the main thread for the build queue).
class ChunkQueues {
public:
    static constexpr size_t MaxQueueSize = 500;
    // Priority of a chunk the instant builder took over: the queues serve it first.
    static constexpr int32_t InstantBuildPriority = 32767;

    ChunkQueues(const ChunkServices& services, int32_t maxSpawnRange);

    ChunkQueue emptyChunks;         // generation
    ChunkQueue chunksToLight;       // lighting
    ChunkQueue unCalculatedChunks;  // mesh calculation
    ChunkQueue chunksToUpdate;      // build (main thread)
    ChunkQueue& Queue(ChunkQueueKind kind);

    int32_t MaxSpawnRange() const { return maxSpawnRange.load(); }
    // Main thread. Keeps queued chunks of priorities below the new value; the
    // entries of dropped priorities leave their queues with their bits cleared.
    void Resize(int32_t range);
    // Every queue emptied (workers stopped).
    void Clear();

    // The one priority mapping of all four queues: the instant-build marker
    // (above the view distance) becomes 0, anything else outside
    // 0...MaxSpawnRange - 1 the last priority. Stored back into the chunk.
    int32_t QueuePriority(Chunk& chunk) const;

    void RegisterTerrainNeedsSpawned(Chunk& chunk);
    void AddToCalculateLightingQueue(Chunk& chunk);
    void AddToCalculateMeshQueue(Chunk& chunk);
    void AddToUpdateQueue(Chunk& chunk, bool insertAtFront);
    // Re-prioritising from world streaming: appends unless the waiting pool
    // already holds sizeLimit entries.
    bool AppendToQueue(ChunkQueueKind kind, Chunk& chunk, int32_t priority, size_t sizeLimit);

    // The build queue's pass of one frame (main thread): CustomUpdate on
    // queued chunks, most urgent first, until the budget is spent (at least
    // one entry per priority is looked at). Returns the number of CustomUpdate calls.
    int32_t ProcessBuildQueue(std::chrono::steady_clock::time_point start,
                              std::chrono::steady_clock::duration budget);
    // Time the build queue's passes spent in CustomUpdate (main thread).
    struct CustomUpdateTimes {
        double handOverSeconds = 0.0;
        double removalSeconds = 0.0;
    };
    const CustomUpdateTimes& BuildTimes() const { return buildTimes; }

private:
    const ChunkServices& services;
    CustomUpdateTimes buildTimes;  // main thread
    std::atomic<int32_t> maxSpawnRange;
};

}  // namespace Delvemark
