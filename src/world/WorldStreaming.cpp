#include "world/WorldStreaming.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/Log.h"
#include "framework/BrenMaths.h"
#include "world/Chunk.h"

namespace Delvemark {

using BrennixFramework::BrenMaths;

namespace {

// A turn of the view by more than this restarts the scan from the view direction.
const float turnRestartCosine = std::cos(glm::radians(5.0f));

constexpr double spawnShareOfFrame = 0.1;

// Adds the time since it was made to `total` when it goes out of scope.
class SpanTimer {
public:
    explicit SpanTimer(double& total) : total(total), start(std::chrono::steady_clock::now()) {}
    ~SpanTimer() {
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    SpanTimer(const SpanTimer&) = delete;
    SpanTimer& operator=(const SpanTimer&) = delete;

private:
    double& total;
    const std::chrono::steady_clock::time_point start;
};

}  // namespace

WorldStreaming::WorldStreaming(ChunkManager& manager, ChunkWorkers& workers,
                               BrennixFramework::Threading& threading, StreamingSettings settings,
                               std::function<double()> realTime)
    : manager(manager),
      workers(workers),
      threading(threading),
      settings(settings),
      realTime(std::move(realTime)) {}

WorldStreaming::~WorldStreaming() {
    StopExpandingWorld();
}

// ---- start-up

Index WorldStreaming::StartingRegion(const glm::vec3& playerStartingPosition, int32_t chunkWidth,
                                     int32_t regionSize) {
    const auto width = static_cast<float>(chunkWidth);
    const auto size = static_cast<float>(regionSize);
    return Index(BrenMaths::ToInt(playerStartingPosition.x / width / size), 0,
                 BrenMaths::ToInt(playerStartingPosition.z / width / size));
}

void WorldStreaming::GenerateStartingArea(const Index& startingRegion, const Index& startingChunk,
                                          double previousFrameSeconds) {
    updateEnabled = true;
    startingArea.running = true;
    startingArea.region = startingRegion;
    startingArea.chunk = startingChunk;
    // Chunks wholly above the highest terrain are never shown, so an area
    // around a player high in the air would never show enough chunks to let
    // it in: the rows are lowered until the top one may hold terrain. The
    // player's own chunk is still made when it lies inside the lowered rows.
    const TerrainGeneration& terrain = *manager.services.terrain;
    const int32_t highestBlock = terrain.SeaLevel() + terrain.MaxTerrainHeight() - 1;
    if (highestBlock >= 0) {
        const int32_t topRow = highestBlock / manager.chunkHeight;
        startingArea.chunk.y =
            std::min(startingArea.chunk.y, topRow - (manager.maxSpawnHeight - 1));
    }
    startingArea.y = manager.minSpawnHeight;
    startingArea.x = -manager.startingAreaSize;
    startingArea.z = -manager.startingAreaSize;
    startingArea.budget = ChunkManager::StartingAreaRunTime * previousFrameSeconds;
}

bool WorldStreaming::GenerateStartingAreaStep() {
    if (!startingArea.running) {
        return true;
    }
    const SpanTimer timer(creationSeconds);
    StartingAreaState& area = startingArea;
    const int32_t size = manager.startingAreaSize;
    const double start = realTime();
    for (; area.y < manager.maxSpawnHeight; area.y++, area.x = -size) {
        for (; area.x < size; area.x++, area.z = -size) {
            while (area.z < size) {
                const int32_t row = area.chunk.y + area.y;
                // No chunk rows below the world's bottom.
                if (row >= 0) {
                    CreateChunk(area.region, area.chunk.x + area.x, row, area.chunk.z + area.z);
                }
                area.z++;
                if (row >= 0 && realTime() - start > area.budget) {
                    return false;
                }
            }
        }
    }
    area.running = false;
    workers.Start();
    return true;
}

std::shared_ptr<Chunk> WorldStreaming::CreateChunk(const Index& regionIndex, int32_t x, int32_t y,
                                                   int32_t z) {
    const int32_t belowGround = settings.groundLevelChunkY - y;
    return manager.SpawnChunk(regionIndex, Index(x, y, z), belowGround < 0 ? 0 : belowGround);
}

bool WorldStreaming::CanSpawnIntoWorld() const {
    const int64_t size = manager.startingAreaSize;
    return int64_t{manager.chunksSpawned.load()} + 1 > size * size;
}

bool WorldStreaming::IsChunkNearby(const Index& chunkIndex) const {
    return IsChunkNearby(chunkIndex, PlayerPositionInChunks());
}

bool WorldStreaming::IsChunkNearby(const Index& chunkIndex, const glm::vec3& player) const {
    const auto size = static_cast<float>(manager.startingAreaSize);
    return std::abs(static_cast<float>(chunkIndex.x) - player.x) < size &&
           std::abs(static_cast<float>(chunkIndex.z) - player.z) < size;
}

// ---- every frame

void WorldStreaming::RecordPose(const PlayerPose& pose) {
    bool firstPose = false;
    {
        std::lock_guard lock(poseLock);
        lastKnownPose = pose;
        firstPose = !hasPose;
        hasPose = true;
    }
    if (firstPose) {
        expansionSignal.Notify();  // an expansion thread may wait for it
    }
    if (playersLastDirection == glm::vec3(0.0f)) {
        playersLastDirection = pose.forward;
    }
    const float lengths = glm::length(playersLastDirection) * glm::length(pose.forward);
    if (lengths > 0.0f &&
        glm::dot(playersLastDirection, pose.forward) < turnRestartCosine * lengths) {
        playerLookingNewDirection = true;
        playersLastDirection = pose.forward;
        expansionSignal.Notify();
    }
    const Index cell = SweepCell(pose.position);
    if (cell != playersLastSweepCell) {
        playersLastSweepCell = cell;
        expansionSignal.Notify();  // the scan rests while the player stays in one cell
    }
}

void WorldStreaming::Update(const PlayerPose* player, double previousFrameSeconds) {
    if (!updateEnabled) {
        return;
    }
    if (player != nullptr) {
        RecordPose(*player);
    }
    lastUpdateWorked = false;
    if (spawningChunks || PendingChunkRequests() > 0) {
        const SpanTimer timer(creationSeconds);
        SpawnChunksIntoWorldStep(previousFrameSeconds);
        lastUpdateWorked = true;
    }
    {
        const SpanTimer timer(buildQueuePassSeconds);
        lastUpdateWorked = manager.ProcessBuildQueue(settings.buildBudget) > 0 || lastUpdateWorked;
    }
    const SpanTimer timer(unloadScanSeconds);
    UnloadChunks();
}

bool WorldStreaming::BusyWithChunks() const {
    return updateEnabled && (lastUpdateWorked || startingArea.running || spawningChunks ||
                             PendingChunkRequests() > 0);
}

MainThreadTimes WorldStreaming::Times() const {
    const ChunkQueues::CustomUpdateTimes& build = manager.queues.BuildTimes();
    MainThreadTimes times;
    times.creationSeconds = creationSeconds;
    times.handOverSeconds = build.handOverSeconds;
    times.buildQueueSeconds =
        std::max(0.0, buildQueuePassSeconds - build.handOverSeconds - build.removalSeconds);
    times.unloadingSeconds = unloadScanSeconds + build.removalSeconds;
    return times;
}

bool WorldStreaming::SpawnChunksIntoWorldStep(double previousFrameSeconds) {
    if (!spawningChunks) {
        // The requests are taken over as a whole, so the expansion thread can
        // go on asking (for other chunks) while these are made over several
        // frames, and stopping it never waits for a lock held across frames.
        std::lock_guard lock(SpawnChunksLock);
        if (chunksToCreate.Count() == 0) {
            return true;
        }
        chunksBeingCreated.assign(chunksToCreate.Data(),
                                  chunksToCreate.Data() + chunksToCreate.Count());
        chunksToCreate.Clear();
        nextRequest = 0;
        spawningChunks = true;
    }
    const double start = realTime();
    const double budget = spawnShareOfFrame * previousFrameSeconds;
    while (nextRequest < chunksBeingCreated.size()) {
        const ChunkSpawningData request = chunksBeingCreated[nextRequest++];
        manager.EnsureRegion(request.regionIndex);
        if (!manager.GetChunk(request.regionIndex, request.chunkIndex)) {
            manager.SpawnChunk(request.regionIndex, request.chunkIndex, request.spawnPriority);
            workers.NotifyWorkAdded(ChunkQueueKind::Generation);
        }
        {
            std::lock_guard lock(SpawnChunksLock);
            requested.erase(RequestKey(request.regionIndex, request.chunkIndex));
        }
        if (realTime() - start > budget) {
            return false;
        }
    }
    chunksBeingCreated.clear();
    spawningChunks = false;
    return true;
}

void WorldStreaming::UnloadChunks() {
    PlayerPose pose;
    {
        std::lock_guard lock(poseLock);
        // Until the player is in the world its pose is not known: a default
        // one at the origin would unload the starting area around it.
        if (!hasPose) {
            return;
        }
        pose = lastKnownPose;
    }
    Index column(pose.position);
    column.SetY(0);
    if (column == previousChunkIndex) {
        return;
    }
    const int64_t reach = int64_t{manager.chunkWidth} *
                          (int64_t{manager.MaxSpawnRange()} + manager.unloadExtraRange + 1);
    const int64_t px = BrenMaths::ToInt(pose.position.x);
    const int64_t pz = BrenMaths::ToInt(pose.position.z);
    // Chunk origins are whole multiples of the chunk width, so the chunks
    // beyond reach change only when an edge of the reach passes one; between
    // those steps of the player the walk over the table would find nothing
    // new. (A flagged chunk stays flagged, and chunks are made within reach.)
    const int64_t width = manager.chunkWidth;
    const auto chunkColumn = [width](int64_t x) {
        return x >= 0 ? x / width : -((-x + width - 1) / width);
    };
    const UnloadBounds bounds = {chunkColumn(px - reach - 1), chunkColumn(px + reach),
                                 chunkColumn(pz - reach - 1), chunkColumn(pz + reach)};
    if (bounds == lastUnloadBounds) {
        previousChunkIndex = column;
        return;
    }
    lastUnloadBounds = bounds;
    const auto far = [&](const Chunk& chunk) {
        if (chunk.pipeline.NeedsRemoved() || chunk.IsRemoved()) {
            return false;
        }
        return chunk.indexX < px - reach || chunk.indexX > px + reach ||
               chunk.indexZ < pz - reach || chunk.indexZ > pz + reach;
    };
    // Flagged outside the table's lock: flagging queues the chunk.
    farChunks.clear();
    manager.CollectChunks(far, farChunks);
    for (const std::shared_ptr<Chunk>& chunk : farChunks) {
        try {
            chunk->FlagToRemove();
        } catch (const std::exception& failure) {
            chunk->FlagToRemove();
            Engine::Log::Error(std::string(failure.what()) + ", ");
        }
    }
    farChunks.clear();
    previousChunkIndex = column;
}

void WorldStreaming::SaveAllChunks() {
    for (const std::shared_ptr<Chunk>& chunk : manager.AllChunks()) {
        if (chunk->pipeline.NeedsSaved()) {
            manager.services.storage->Save(*chunk);
        }
    }
}

void WorldStreaming::Reset() {
    StopExpandingWorld();
    workers.Stop();
    startingArea.running = false;
    spawningChunks = false;
    chunksBeingCreated.clear();
    {
        std::lock_guard lock(SpawnChunksLock);
        chunksToCreate.Clear();
        requested.clear();
    }
    manager.ResetChunkData();
    previousChunkIndex = Index::Invalid;
    lastUnloadBounds.reset();
    updateEnabled = false;
}

void WorldStreaming::RegenerateTerrain(const Index& startingRegion, const Index& startingChunk,
                                       double previousFrameSeconds) {
    Reset();
    GenerateStartingArea(startingRegion, startingChunk, previousFrameSeconds);
}

// ---- shared state

size_t WorldStreaming::PendingChunkRequests() const {
    std::lock_guard lock(SpawnChunksLock);
    return static_cast<size_t>(chunksToCreate.Count());
}

PlayerPose WorldStreaming::LastKnownPose() const {
    std::lock_guard lock(poseLock);
    return lastKnownPose;
}

glm::vec3 WorldStreaming::PlayerPositionInChunks() const {
    const glm::vec3 position = LastKnownPose().position;
    const auto width = static_cast<float>(manager.chunkWidth);
    return {position.x / width, position.y / static_cast<float>(manager.chunkHeight),
            position.z / width};
}

std::pair<int64_t, int64_t> WorldStreaming::RequestKey(const Index& regionIndex,
                                                       const Index& chunkIndex) {
    return {regionIndex.HashIndex(), chunkIndex.HashIndex()};
}

}  // namespace Delvemark
