#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <stop_token>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "world/CachedList.h"
#include "world/ChunkManager.h"
#include "world/ChunkWorkers.h"
#include "world/Index.h"
#include "world/MainThreadTimes.h"
#include "world/SweepChecks.h"
#include "world/Threading.h"
#include "world/WorkSignal.h"

namespace Delvemark {

class Chunk;

struct StreamingSettings {
    // WorldSettings.groundLevelChunkY: the sea level's chunk row.
    int32_t groundLevelChunkY = 0;
    // WorldSettings.cavesLevel: below this world y the scan adds a pass one row lower.
    float cavesLevel = 0.0f;
    // The world y above every block the terrain makes (seaLevel + maxTerrainHeight);
    // 0: not known (the scan then never treats the player as flying above the terrain).
    float terrainTop = 0.0f;
    std::chrono::steady_clock::duration buildBudget = std::chrono::microseconds(8330);
    // Pauses of the expansion thread after sweeps that asked for nothing.
    std::chrono::milliseconds firstSweepPause{2};
    std::chrono::milliseconds longestSweepPause{100};
};

// Where the player is and faces, copied on the main thread every frame.
struct PlayerPose {
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    glm::vec3 right{1.0f, 0.0f, 0.0f};
};

// Decides which chunks exist: the starting area around the player when a
// world opens, the world-expansion thread that asks for missing chunks ahead
// of the player and makes queued chunks near it more urgent, the main
// thread's creation of requested chunks, the build queue within its frame
// budget, the unloading of far chunks, saving all chunks and the reset.
//
// Threads: Update, the starting area, the creation of chunks, UnloadChunks,
// SaveAllChunks and Reset run on the main thread; ExpandWorld on the
// world-expansion thread. The player fields are copied under a lock as a
// whole; chunk requests are guarded by SpawnChunksLock.
class WorldStreaming {
public:
    // `realTime` gives seconds of real time (a fake clock in tests).
    WorldStreaming(ChunkManager& manager, ChunkWorkers& workers,
                   BrennixFramework::Threading& threading, StreamingSettings settings,
                   std::function<double()> realTime);
    // Stops the expansion thread: it must not outlive what it scans.
    ~WorldStreaming();
    WorldStreaming(const WorldStreaming&) = delete;
    WorldStreaming& operator=(const WorldStreaming&) = delete;

    // ---- start-up
    // The region that holds the player's starting position.
    static Index StartingRegion(const glm::vec3& playerStartingPosition, int32_t chunkWidth,
                                int32_t regionSize);
    // Begins the starting area around `startingChunk` of `startingRegion`. The
    // frame budget is StartingAreaRunTime of the frame before this one, fixed
    // for the whole area.
    void GenerateStartingArea(const Index& startingRegion, const Index& startingChunk,
                              double previousFrameSeconds);
    // Once per frame while the starting area is being made: creates chunks
    // until the budget is spent. When the last one is made the queue workers
    // start. True when done.
    bool GenerateStartingAreaStep();
    bool MakingStartingArea() const { return startingArea.running; }
    // Creates and initialises one chunk (main thread). Its priority puts
    // rows at and above the ground row first and each deeper row one step back.
    std::shared_ptr<Chunk> CreateChunk(const Index& regionIndex, int32_t x, int32_t y, int32_t z);

    // At least startingAreaSize² chunks have been shown: the player may enter.
    bool CanSpawnIntoWorld() const;
    // Within startingAreaSize chunks of the player on x and on z.
    bool IsChunkNearby(const Index& chunkIndex) const;
    // The same from `player` in chunk units: a sweep measures from one place.
    bool IsChunkNearby(const Index& chunkIndex, const glm::vec3& player) const;

    // ---- the world-expansion thread
    // Started when the player enters the world.
    void StartExpandingWorld();
    void StopExpandingWorld();
    // The thread body: sweeps until stopped, resting after sweeps that asked for nothing.
    void ExpandWorld(std::stop_token stop);
    // One sweep of the scan. True when it asked for a chunk or queued one
    // again at a new priority. Returns early when the stop is requested.
    bool ExpandWorldSweep(std::stop_token stop);
    // Requests or re-prioritises one chunk; true when it asked for the chunk
    // or queued it again.
    bool CheckAndSpawnChunk(const Index& index, const glm::vec3& playerPositionAsChunkIndex,
                            int32_t priority);
    // Whether the scan reaches a chunk column from the player's position in
    // chunk units. Anything that judges whether the view is complete asks
    // this, so a column on the very edge is in or out for both alike.
    static bool ColumnInReach(int64_t x, int64_t z, const glm::vec3& playerPositionAsChunkIndex,
                              int32_t range);

    // ---- every frame (main thread)
    // `player` is none while the player component is disabled.
    void Update(const PlayerPose* player, double previousFrameSeconds);
    // Creating the requested chunks; a routine resumed every frame while
    // requests wait. True when none is left.
    bool SpawnChunksIntoWorldStep(double previousFrameSeconds);
    void UnloadChunks();
    // Every chunk with unsaved changes goes to the chunk storage.
    void SaveAllChunks();
    // Stops the workers and the expansion thread, then clears the world.
    void Reset();
    void RegenerateTerrain(const Index& startingRegion, const Index& startingChunk,
                           double previousFrameSeconds);
    bool UpdateEnabled() const { return updateEnabled; }

    // ---- inspection
    size_t PendingChunkRequests() const;
    uint64_t Sweeps() const { return sweeps.load(std::memory_order_relaxed); }
    // Main thread.
    MainThreadTimes Times() const;
    // The last Update made chunks or handed meshes over, or requests are
    // still waiting: the main thread has chunk work that frame pacing would
    // only hold back (main thread).
    bool BusyWithChunks() const;
    PlayerPose LastKnownPose() const;

    // Set by the main thread when the player turned by more than 5°, cleared
    // by the expansion thread when it restarts its scan.
    std::atomic<bool> playerLookingNewDirection{false};
    glm::vec3 playersLastDirection{0.0f};         // main thread
    Index playersLastSweepCell = Index::Invalid;  // main thread: wakes the scan when it changes
    Index previousChunkIndex = Index::Invalid;    // main thread

    // Guards chunksToCreate and the set of chunks already asked for.
    mutable std::mutex SpawnChunksLock;
    CachedList<ChunkSpawningData> chunksToCreate;

private:
    struct Phase {
        glm::vec3 direction;
        glm::vec3 side;
        int32_t offset;
        float row;
    };
    enum class PhaseResult { Finished, Restart, Stopped };

    // What a sweep's outcome depends on, taken coarsely: where the player
    // stands, the view distance, which passes run and whether chunks left
    // the table. While none of it changes (and the player has not turned) a
    // new sweep would ask for nothing a previous one did not.
    struct SweepInputs {
        bool hasPose = false;
        Index cell;  // SweepCell of the player's position
        int32_t range = 0;
        bool aboveTerrain = false;
        bool underground = false;
        uint64_t removals = 0;
        glm::vec3 position{0.0f};  // exact; not part of the comparison

        bool SameSweep(const SweepInputs& other) const {
            return hasPose && other.hasPose && cell == other.cell && range == other.range &&
                   aboveTerrain == other.aboveTerrain && underground == other.underground &&
                   removals == other.removals;
        }
    };
    SweepInputs CurrentSweepInputs() const;
    bool IsAboveTerrain(float worldY) const;
    // The scan's fans and its distance test follow the player's exact place
    // in its chunk, so it counts as moved after a quarter of a chunk on x or
    // z: that keeps what the scan asks for as it was when it never rested,
    // at a fraction of the sweeps. The row is the one the scan's passes use.
    Index SweepCell(const glm::vec3& position) const;

    PhaseResult RunPhase(const Phase& phase, glm::vec3 playerChunk, std::stop_token stop,
                         bool& asked);
    // The phases in order, each followed by the check under the player; ends
    // early on a stop or a restart.
    PhaseResult RunPhases(std::span<const Phase> phases, glm::vec3 playerChunk,
                          std::stop_token stop, bool& asked);
    void CheckUnderPlayer(bool& asked);
    void FillMissingColumns(const glm::vec3& player, const glm::vec3& forward, int32_t range,
                            float viewRow, float sideRow, bool& asked);
    // Per chunk met in the current sweep: the chunk and the most urgent
    // priority a phase gave it.
    using SweepPriorities =
        std::unordered_map<const Chunk*, std::pair<std::shared_ptr<Chunk>, int32_t>>;
    bool CheckChunk(const Index& index, const glm::vec3& playerPositionAsChunkIndex,
                    int32_t priority, SweepPriorities* sweep);
    void ApplyLessUrgentPriorities(SweepPriorities& sweep);
    bool Requeue(Chunk& chunk, int32_t priority);
    glm::vec3 PlayerPositionInChunks() const;
    void RecordPose(const PlayerPose& pose);
    static std::pair<int64_t, int64_t> RequestKey(const Index& regionIndex,
                                                  const Index& chunkIndex);

    ChunkManager& manager;
    ChunkWorkers& workers;
    BrennixFramework::Threading& threading;
    const StreamingSettings settings;
    const std::function<double()> realTime;

    // Main thread.
    struct StartingAreaState {
        bool running = false;
        Index region;
        Index chunk;
        int32_t y = 0, x = 0, z = 0;
        double budget = 0.0;
    } startingArea;
    bool updateEnabled = false;
    bool spawningChunks = false;
    std::vector<ChunkSpawningData> chunksBeingCreated;
    size_t nextRequest = 0;
    std::vector<std::shared_ptr<Chunk>> farChunks;  // UnloadChunks' scratch
    // The chunk columns just beyond reach on each side at the last unloading pass.
    using UnloadBounds = std::array<int64_t, 4>;
    std::optional<UnloadBounds> lastUnloadBounds;
    // Spans of Update and the starting area (main thread); the build
    // queue's split comes from the queues.
    double creationSeconds = 0.0;
    double buildQueuePassSeconds = 0.0;
    double unloadScanSeconds = 0.0;
    bool lastUpdateWorked = false;

    mutable std::mutex poseLock;
    PlayerPose lastKnownPose;  // under poseLock
    bool hasPose = false;      // under poseLock

    // Chunks asked for and not yet created (under SpawnChunksLock): a chunk is
    // asked for once however often the scan passes it meanwhile.
    std::set<std::pair<int64_t, int64_t>> requested;

    // Expansion thread only.
    SweepPriorities sweepPriorities;
    SweepChecks sweepChecks;  // of the running sweep

    std::shared_ptr<BrennixFramework::ManagedThread> expansionThread;
    WorkSignal expansionSignal;
    std::atomic<uint64_t> sweeps{0};
};

}  // namespace Delvemark
