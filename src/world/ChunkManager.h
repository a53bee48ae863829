#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "world/ChunkQueue.h"
#include "world/ChunkQueueKind.h"
#include "world/ChunkQueues.h"
#include "world/ChunkServices.h"
#include "world/ChunkTable.h"
#include "world/HeightMapData.h"
#include "world/Index.h"
#include "world/MeshBuilderPool.h"
#include "world/StrayData.h"
#include "world/StrayWrites.h"

namespace Delvemark {

class Block;
class Chunk;
class ChunkMeshManager;

// Sizes and ranges of the chunk grid. W and H must be positive, H a multiple of
// meshCount, maxSpawnRange 1...31.
struct ChunkManagerSettings {
    int32_t chunkWidth = 16;
    int32_t chunkHeight = 32;
    int32_t meshCount = 2;
    int32_t regionSize = 24;
    int32_t maxSpawnRange = 8;
    int32_t unloadExtraRange = 2;
    int32_t minSpawnHeight = 0;
    int32_t maxSpawnHeight = 1;
    int32_t startingAreaSize = 2;
};

// What one call of ProcessNext did.
struct QueueStep {
    bool tookEntry = false;  // false: the queue had nothing to serve
    bool ran = false;        // the work item ran (not passed over)
    bool done = false;       // it reported done; otherwise the chunk was put back
    int32_t priority = -1;
    std::shared_ptr<Chunk> chunk;
};

// The loaded world's hub: the chunk table and its lookups (ChunkTable), the
// four work queues (ChunkQueues), the mesh builder pool (MeshBuilderPool) and
// the writes kept for chunks not there yet (StrayWrites), with the work items
// the workers run and the small shared tables. Each part guards itself; the
// manager wires them together and keeps the operations by their known names.
//
// Threads: every operation may be called from any thread unless marked.
// Chunks are handed out in shared ownership.
class ChunkManager {
public:
    using ThreadTask = bool (ChunkManager::*)(Chunk& chunk, int32_t priority);

    static ChunkManager* Instance;
    static int32_t HalfChunkWidth;
    static int32_t ChunkWidthMinus1;
    static int32_t ChunkHeightMinus1;
    // Guards lending and giving back mesh builders and the destruction of chunk objects.
    static inline std::recursive_mutex& ChunkBuilderThreadLock =
        MeshBuilderPool::ChunkBuilderThreadLock;
    static constexpr int32_t MaxMeshBuilders = MeshBuilderPool::MaxMeshBuilders;
    static constexpr int32_t InitialMeshBuilders = MeshBuilderPool::InitialMeshBuilders;
    static constexpr size_t MaxQueueSize = ChunkQueues::MaxQueueSize;
    static constexpr float StartingAreaRunTime = 0.55f;
    static constexpr int32_t InstantBuildPriority = ChunkQueues::InstantBuildPriority;

    explicit ChunkManager(const ChunkManagerSettings& settings = {}, ChunkServices services = {});
    ~ChunkManager();
    ChunkManager(const ChunkManager&) = delete;
    ChunkManager& operator=(const ChunkManager&) = delete;

    // ---- settings (fixed after Start except the view distance)
    const int32_t chunkWidth;
    const int32_t chunkHeight;
    const int32_t meshCount;
    const int32_t regionSize;
    const int32_t squaredWidth;
    int32_t unloadExtraRange;
    int32_t minSpawnHeight;
    int32_t maxSpawnHeight;
    int32_t startingAreaSize;
    std::atomic<int32_t> chunksSpawned{0};
    // Chunk objects made, and removed as too far away, since the start.
    std::atomic<uint64_t> chunksCreated{0};
    std::atomic<uint64_t> chunksRemoved{0};

    ChunkServices services;

    // ---- the parts
    ChunkTable chunkTable;
    ChunkQueues queues;
    MeshBuilderPool builderPool;
    StrayWrites strayWrites;

    // When the component starts: Instance, the class-wide sizes, the view
    // distance (savedChunkRange: the "DelvemarkChunkRange" preference when it
    // exists), masks, direction data and the builder pool. The calling thread
    // becomes the main thread.
    void Start(std::optional<int32_t> savedChunkRange = std::nullopt);
    bool IsMainThread() const;
    void MarkMainThread();

    // ---- the chunk table
    // Creates a chunk object and initialises it (enters the table, queues it for generation).
    std::shared_ptr<Chunk> SpawnChunk(const Index& regionIndex, const Index& chunkIndex,
                                      int32_t spawnPriority);
    // Region and index may step past a region's edge; carried into the neighbour region.
    std::shared_ptr<Chunk> GetChunk(const Index& regionIndex, const Index& index) const {
        return chunkTable.GetChunk(regionIndex, index);
    }
    std::shared_ptr<Chunk> GetChunk(const Index& regionIndex, int32_t x, int32_t y,
                                    int32_t z) const {
        return chunkTable.GetChunk(regionIndex, Index(x, y, z));
    }
    // Makes sure allChunkData has a (possibly empty) map for the region.
    void EnsureRegion(const Index& regionIndex) { chunkTable.EnsureRegion(regionIndex); }
    // Every loaded chunk (a snapshot).
    std::vector<std::shared_ptr<Chunk>> AllChunks() const { return chunkTable.AllChunks(); }
    template <typename Wanted>
    void CollectChunks(Wanted&& wanted, std::vector<std::shared_ptr<Chunk>>& out) const {
        chunkTable.CollectChunks(std::forward<Wanted>(wanted), out);
    }
    size_t ChunkCount() const { return chunkTable.ChunkCount(); }
    uint64_t ChunkRemovals() const { return chunkTable.Removals(); }
    Index ChunkIndexToRegion(const Index& existingRegion, Index& chunkIndex) const;
    // Chunk::Initialise enters its chunk.
    void AddToTable(const std::shared_ptr<Chunk>& chunk) { chunkTable.Add(chunk); }
    // The chunk leaves the table and takes no more work (main thread, or a
    // reset with the workers stopped).
    void RemoveFromWorld(Chunk& chunk);

    // ---- position conversions
    std::shared_ptr<Chunk> GetPlayersChunk() const;
    std::shared_ptr<Chunk> GetChunkAtPosition(const glm::vec3& position) const;
    std::shared_ptr<Chunk> PositionToChunk(const glm::vec3& position) const;
    Index PositionToChunkIndex(const Index& position) const;
    glm::vec2 GetLightAtPosition(const glm::vec3& position) const;
    static int32_t ClampPosition(float position);

    // ---- height records (one per chunk column; y of the chunk index ignored)
    std::shared_ptr<HeightMapData> GetHeightMap(const Index& regionIndex, const Index& chunkIndex) {
        return chunkTable.GetHeightMap(regionIndex, chunkIndex);
    }
    void UpdateHeightMap(const Index& regionIndex, const Index& chunkIndex, int32_t x, int32_t z,
                         int32_t newHeight);
    void CreateHeightMapData(const Index& regionIndex, const Index& chunkIndex) {
        chunkTable.CreateHeightMapData(regionIndex, chunkIndex);
    }
    bool HasHeightMap(const Index& regionIndex, const Index& chunkIndex) const {
        return chunkTable.HasHeightMap(regionIndex, chunkIndex);
    }

    // ---- queues (ChunkQueues holds the rules)
    ChunkQueue& Queue(ChunkQueueKind kind) { return queues.Queue(kind); }
    int32_t QueuePriority(Chunk& chunk) const { return queues.QueuePriority(chunk); }
    void RegisterTerrainNeedsSpawned(Chunk& chunk) { queues.RegisterTerrainNeedsSpawned(chunk); }
    void AddToCalculateLightingQueue(Chunk& chunk) { queues.AddToCalculateLightingQueue(chunk); }
    void AddToCalculateMeshQueue(Chunk& chunk) { queues.AddToCalculateMeshQueue(chunk); }
    void AddToUpdateQueue(Chunk& chunk, bool insertAtFront = false) {
        queues.AddToUpdateQueue(chunk, insertAtFront);
    }
    bool AppendToQueue(ChunkQueueKind kind, Chunk& chunk, int32_t priority,
                       size_t sizeLimit = MaxQueueSize) {
        return queues.AppendToQueue(kind, chunk, priority, sizeLimit);
    }

    // ---- work items (true: done; false: put the chunk back)
    bool GenerateChunkTerrain(Chunk& chunk, int32_t priority);
    bool CalculateLighting(Chunk& chunk, int32_t priority);
    bool CalculateMesh(Chunk& chunk, int32_t priority);
    ThreadTask WorkItem(ChunkQueueKind kind) const;

    // One step of a worker queue's consumer: serves the most urgent priority
    // with work (swapping in its waiting pool when the main pool is used up),
    // takes one entry, runs the work item unless the chunk was removed or its
    // priority moved more than one step away, and puts it back one priority
    // further on false. A worker loop: while (running) if
    // (!ProcessNext(kind).tookEntry) sleep. Exactly one thread per queue.
    QueueStep ProcessNext(ChunkQueueKind kind);
    // The build queue's pass of one frame (main thread), after a deferred
    // player placement is tried again. Returns the number of CustomUpdate calls.
    int32_t ProcessBuildQueue(std::chrono::steady_clock::duration budget);
    // The starting chunk found the rows above it still generating when it was
    // shown; the build pass of a later frame asks it again (main thread).
    void DeferPlayerPlacement(const std::shared_ptr<Chunk>& startingChunk);

    // ---- mesh builders
    // Lends a free builder, grows the pool, or takes one from a less urgent
    // chunk (never one that is calculating or building), which then
    // calculates again. None: wait.
    ChunkMeshManager* GetMeshBuilder(Chunk& chunk);

    // After a block write at local (x, y, z): border neighbours re-light and re-mesh.
    void RunNeighbourChunkChecks(Chunk& chunk, int32_t x, int32_t y, int32_t z,
                                 bool updateInstantly);

    // ---- stray data (StrayWrites holds the records)
    void RegisterStrayBlock(const Index& regionIndex, const Index& chunkIndex, int32_t x, int32_t y,
                            int32_t z, BlockType data, bool overwriteExisting) {
        strayWrites.RegisterStrayBlock(regionIndex, chunkIndex, x, y, z, data, overwriteExisting);
    }
    void RegisterStrayDirectionData(const Index& regionIndex, const Index& chunkIndex, int32_t x,
                                    int32_t y, int32_t z, Direction data) {
        strayWrites.RegisterStrayDirectionData(regionIndex, chunkIndex, x, y, z, data);
    }
    void RegisterStrayOffsetAndScale(const Index& regionIndex, const Index& chunkIndex, int32_t x,
                                     int32_t y, int32_t z, const glm::vec3& offset, float scale) {
        strayWrites.RegisterStrayOffsetAndScale(regionIndex, chunkIndex, x, y, z, offset, scale);
    }
    // Copies of the records kept for a chunk (tests, tools).
    std::vector<RawBlockData> StrayBlocks(const Index& regionIndex, const Index& chunkIndex) const {
        return strayWrites.StrayBlocks(regionIndex, chunkIndex);
    }
    std::vector<RawDirectionData> StrayDirections(const Index& regionIndex,
                                                  const Index& chunkIndex) const {
        return strayWrites.StrayDirections(regionIndex, chunkIndex);
    }
    std::vector<RawOffsetAndScaleData> StrayOffsetsAndScales(const Index& regionIndex,
                                                             const Index& chunkIndex) const {
        return strayWrites.StrayOffsetsAndScales(regionIndex, chunkIndex);
    }

    // ---- shared tables
    void InitialiseDirectionsData();
    void InitialiseMasks();
    // Direction outside -5...5 is clamped into the table.
    const glm::mat4& GetDirectionMatrix(int32_t direction) const;
    const glm::mat4& GetDirectionMatrix(Direction direction) const {
        return GetDirectionMatrix(static_cast<int32_t>(direction));
    }
    // Side outside 0...5 is clamped; warns and gives 0 for a block without layers.
    int32_t GetTextureIndex(const Block& block, int32_t direction) const;
    int32_t GetTextureIndex(const Block& block, Direction direction) const {
        return GetTextureIndex(block, static_cast<int32_t>(direction));
    }
    std::array<glm::mat4, 6> directionMatrices{};
    std::array<glm::mat4, 5>
        flippedDirectionMatrices{};  // -1...-5, each matrix times flippedMatrix
    glm::mat4 flippedMatrix{1.0f};
    std::vector<int32_t> spawnQueueMasks;

    // ---- view distance (number of queue priorities)
    int32_t MaxSpawnRange() const { return queues.MaxSpawnRange(); }
    // Main thread. Keeps queued chunks of priorities below the new value; the
    // entries of dropped priorities leave their queues with their bits cleared.
    void MaxSpawnRange(int32_t value);

    // The manager's part of a world reset (workers stopped first): empties the
    // chunk table, every queue, the height records and the stray data.
    void ResetChunkData();

private:
    struct CheckedSettings {};
    ChunkManager(const ChunkManagerSettings& checked, ChunkServices services, CheckedSettings);

    void RetryDeferredPlayerPlacement();

    std::weak_ptr<Chunk> deferredPlayerPlacement;  // main thread only
    std::atomic<std::thread::id> mainThread;

    // Fallback collaborators used when services leave some out.
    std::unique_ptr<BrennixFramework::Random> ownRandom;
};

}  // namespace Delvemark
