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
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "world/ChunkQueue.h"
#include "world/ChunkServices.h"
#include "world/HeightMapData.h"
#include "world/Index.h"
#include "world/StrayData.h"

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

enum class ChunkQueueKind : int32_t {
    Generation = 0,
    Lighting = 1,
    MeshCalculation = 2,
    Build = 3
};

// What one call of ProcessNext did.
struct QueueStep {
    bool tookEntry = false;  // false: the queue had nothing to serve
    bool ran = false;        // the work item ran (not passed over)
    bool done = false;       // it reported done; otherwise the chunk was put back
    int32_t priority = -1;
    std::shared_ptr<Chunk> chunk;
};

// The single owner of the loaded world: the chunk table, position conversions,
// height records, the four prioritised work queues with their work items, the
// mesh builder pool, stray data and the small shared tables.
//
// Threads: every operation may be called from any thread unless marked. The
// tables are guarded by one reader-writer lock each; chunks are handed out in
// shared ownership.
class ChunkManager {
public:
    using ThreadTask = bool (ChunkManager::*)(Chunk& chunk, int32_t priority);

    static ChunkManager* Instance;
    static int32_t HalfChunkWidth;
    static int32_t ChunkWidthMinus1;
    static int32_t ChunkHeightMinus1;
    // Guards lending and giving back mesh builders and the destruction of chunk
    // objects. Recursive, like the lock objects the design assumes.
    static std::recursive_mutex ChunkBuilderThreadLock;
    static constexpr int32_t MaxMeshBuilders = 100;
    static constexpr int32_t InitialMeshBuilders = 50;
    static constexpr size_t MaxQueueSize = 500;
    static constexpr float StartingAreaRunTime = 0.55f;
    // Priority of a chunk the instant builder took over: the queues serve it first.
    static constexpr int32_t InstantBuildPriority = 32767;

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
    std::shared_ptr<Chunk> GetChunk(const Index& regionIndex, const Index& index) const;
    std::shared_ptr<Chunk> GetChunk(const Index& regionIndex, int32_t x, int32_t y,
                                    int32_t z) const;
    // Makes sure allChunkData has a (possibly empty) map for the region.
    void EnsureRegion(const Index& regionIndex);
    // Every loaded chunk (a snapshot).
    std::vector<std::shared_ptr<Chunk>> AllChunks() const;
    size_t ChunkCount() const;
    Index ChunkIndexToRegion(const Index& existingRegion, Index& chunkIndex) const;

    // ---- position conversions
    std::shared_ptr<Chunk> GetPlayersChunk() const;
    std::shared_ptr<Chunk> GetChunkAtPosition(const glm::vec3& position) const;
    std::shared_ptr<Chunk> PositionToChunk(const glm::vec3& position) const;
    Index PositionToChunkIndex(const Index& position) const;
    glm::vec2 GetLightAtPosition(const glm::vec3& position) const;
    static int32_t ClampPosition(float position);

    // ---- height records (one per chunk column; y of the chunk index ignored)
    std::shared_ptr<HeightMapData> GetHeightMap(const Index& regionIndex, const Index& chunkIndex);
    void UpdateHeightMap(const Index& regionIndex, const Index& chunkIndex, int32_t x, int32_t z,
                         int32_t newHeight);
    void CreateHeightMapData(const Index& regionIndex, const Index& chunkIndex);
    bool HasHeightMap(const Index& regionIndex, const Index& chunkIndex) const;

    // ---- queues
    ChunkQueue emptyChunks;         // generation
    ChunkQueue chunksToLight;       // lighting
    ChunkQueue unCalculatedChunks;  // mesh calculation
    ChunkQueue chunksToUpdate;      // build (main thread)
    ChunkQueue& Queue(ChunkQueueKind kind);
    // The one priority mapping of all four queues: the instant-build marker
    // (above the view distance) becomes 0, anything else outside
    // 0...MaxSpawnRange - 1 the last priority. Stored back into the chunk.
    int32_t QueuePriority(Chunk& chunk) const;

    void RegisterTerrainNeedsSpawned(Chunk& chunk);
    void AddToCalculateLightingQueue(Chunk& chunk);
    void AddToCalculateMeshQueue(Chunk& chunk);
    void AddToUpdateQueue(Chunk& chunk, bool insertAtFront = false);
    // Re-prioritising from world streaming: appends unless the waiting pool
    // already holds MaxQueueSize entries.
    bool AppendToQueue(ChunkQueueKind kind, Chunk& chunk, int32_t priority,
                       size_t sizeLimit = MaxQueueSize);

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
    // The build queue's pass of one frame (main thread): CustomUpdate on
    // queued chunks, most urgent first, until the budget is spent (at least
    // one entry per priority is looked at). Returns the number of CustomUpdate calls.
    int32_t ProcessBuildQueue(std::chrono::steady_clock::duration budget);
    // The starting chunk found the rows above it still generating when it was
    // shown; the build pass of a later frame asks it again (main thread).
    void DeferPlayerPlacement(const std::shared_ptr<Chunk>& startingChunk);

    // ---- mesh builders
    // Lends a free builder, grows the pool, or takes one from a less urgent
    // chunk (never one that is calculating or building). None: wait.
    ChunkMeshManager* GetMeshBuilder(Chunk& chunk);
    std::vector<std::unique_ptr<ChunkMeshManager>> meshBuilders;
    std::unique_ptr<ChunkMeshManager> playerDedicatedBuilder;

    // After a block write at local (x, y, z): border neighbours re-light and re-mesh.
    void RunNeighbourChunkChecks(Chunk& chunk, int32_t x, int32_t y, int32_t z,
                                 bool updateInstantly);

    // ---- stray data
    void RegisterStrayBlock(const Index& regionIndex, const Index& chunkIndex, int32_t x, int32_t y,
                            int32_t z, BlockType data, bool overwriteExisting);
    void RegisterStrayDirectionData(const Index& regionIndex, const Index& chunkIndex, int32_t x,
                                    int32_t y, int32_t z, Direction data);
    void RegisterStrayOffsetAndScale(const Index& regionIndex, const Index& chunkIndex, int32_t x,
                                     int32_t y, int32_t z, const glm::vec3& offset, float scale);
    // Copies of the records kept for a chunk (tests, tools).
    std::vector<RawBlockData> StrayBlocks(const Index& regionIndex, const Index& chunkIndex) const;
    std::vector<RawDirectionData> StrayDirections(const Index& regionIndex,
                                                  const Index& chunkIndex) const;
    std::vector<RawOffsetAndScaleData> StrayOffsetsAndScales(const Index& regionIndex,
                                                             const Index& chunkIndex) const;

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
    int32_t MaxSpawnRange() const { return maxSpawnRange.load(); }
    // Main thread. Keeps queued chunks of priorities below the new value; the
    // entries of dropped priorities leave their queues with their bits cleared.
    void MaxSpawnRange(int32_t value);

    // The manager's part of a world reset (workers stopped first): empties the
    // chunk table, every queue, the height records and the stray data.
    void ResetChunkData();

private:
    friend class Chunk;
    std::weak_ptr<Chunk> deferredPlayerPlacement;  // main thread only
    struct CheckedSettings {};
    ChunkManager(const ChunkManagerSettings& checked, ChunkServices services, CheckedSettings);

    template <typename Entry>
    using Table = std::unordered_map<int64_t, std::unordered_map<int64_t, Entry>>;

    void AddToTable(const std::shared_ptr<Chunk>& chunk);
    void RetryDeferredPlayerPlacement();
    bool RemoveFromTable(Chunk& chunk);
    ChunkMeshManager* LendBuilder(ChunkMeshManager& builder, Chunk& chunk);
    bool QueueChunk(ChunkQueue& queue, Chunk& chunk, int32_t priority);
    // True when blocks were written into the chunk.
    bool ReplayStrayData(Chunk& chunk);
    // The forwarding write's stray fallback: keeps the write for the target
    // unless the target exists, has generated and is still loaded. Decided
    // under the stray lock, so a write racing the target's generation is
    // either replayed or written directly, never lost.
    bool KeepStrayBlockUnlessReady(const Chunk* target, const Index& regionIndex,
                                   const Index& chunkIndex, int32_t x, int32_t y, int32_t z,
                                   BlockType data, bool overwriteExisting);
    void AppendStrayBlock(const Index& regionIndex, const Index& chunkIndex, int32_t x, int32_t y,
                          int32_t z, BlockType data, bool overwriteExisting);

    std::atomic<int32_t> maxSpawnRange;
    std::atomic<std::thread::id> mainThread;

    mutable std::shared_mutex chunkTableLock;
    Table<std::shared_ptr<Chunk>> allChunkData;
    mutable std::shared_mutex heightMapLock;
    Table<std::shared_ptr<HeightMapData>> heightMapData;
    mutable std::shared_mutex strayLock;
    Table<std::vector<RawBlockData>> unSpawnedData;
    Table<std::vector<RawDirectionData>> unSpawnedDirectionsData;
    Table<std::vector<RawOffsetAndScaleData>> unSpawnedOffsetAndScaleData;

    // Fallback collaborators used when services leave some out.
    std::unique_ptr<BrennixFramework::Random> ownRandom;
};

}  // namespace Delvemark
