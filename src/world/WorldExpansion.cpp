// The world-expansion thread of WorldStreaming: the scan that asks for
// missing chunks around the player and makes queued chunks near it more
// urgent.

#include <algorithm>
#include <cmath>
#include <exception>

#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>

#include "framework/BrenMaths.h"
#include "world/Chunk.h"
#include "world/WorldStreaming.h"

namespace Delvemark {

using BrennixFramework::BrenMaths;

namespace {

constexpr Direction sideNeighbours[] = {Direction::Back, Direction::Front, Direction::Left,
                                        Direction::Right};

// In the second, underground pass a row above 0 is one lower.
float LowerIfAboveZero(float row) {
    return row > 0.0f ? row - 1.0f : row;
}

// The view direction without its vertical part, unit length; looking
// straight up or down, the direction the right axis turns to.
glm::vec3 LevelDirection(const glm::vec3& forward, const glm::vec3& right) {
    glm::vec3 level(forward.x, 0.0f, forward.z);
    float length = std::sqrt(level.x * level.x + level.z * level.z);
    if (length < 1e-3f) {
        // Forward of a body whose right axis is (rx, 0, rz): (-rz, 0, rx).
        level = glm::vec3(-right.z, 0.0f, right.x);
        length = std::sqrt(level.x * level.x + level.z * level.z);
    }
    return length > 0.0f ? level / length : glm::vec3(0.0f, 0.0f, 1.0f);
}

// x and z truncated toward zero, y kept: the scan's base point.
glm::vec3 BasePoint(const glm::vec3& point) {
    return {std::trunc(point.x), point.y, std::trunc(point.z)};
}

}  // namespace

void WorldStreaming::StartExpandingWorld() {
    if (expansionThread) {
        return;
    }
    expansionThread = threading.StartSingleThread(
        [this](std::stop_token stop) { ExpandWorld(stop); },
        BrennixFramework::ThreadPriority::Normal, true, "world expansion");
}

void WorldStreaming::StopExpandingWorld() {
    if (expansionThread) {
        threading.StopThread(expansionThread);
        expansionThread.reset();
    }
}

void WorldStreaming::ExpandWorld(std::stop_token stop) {
    IdleBackoff backoff(settings.firstSweepPause, settings.longestSweepPause);
    SweepInputs swept;  // of the last sweep that ran to its end (no pose: none)
    glm::vec3 lastSeen(0.0f);
    while (threading.SleepOrAbortIfAppInactive(stop)) {
        const SweepInputs inputs = CurrentSweepInputs();
        // A player who stops inside a chunk gets one more sweep from where it
        // stands, so the edge of the view is measured from there.
        const bool settledElsewhere =
            swept.hasPose && inputs.position == lastSeen && inputs.position != swept.position;
        lastSeen = inputs.position;
        if (swept.SameSweep(inputs) && !settledElsewhere && !playerLookingNewDirection.load()) {
            // The main thread wakes the thread when the player enters another
            // chunk or turns.
            if (!expansionSignal.WaitFor(stop, backoff.Next())) {
                return;
            }
            continue;
        }
        bool asked = false;
        swept = SweepInputs{};
        try {
            asked = ExpandWorldSweep(stop);
            // Only a sweep that found everything in place lets the scan rest.
            // A sweep that asked is followed by one more, from where the
            // player is by then; it finds its requests made or still asked for,
            // so it costs little and asks only for what the move brought.
            if (!asked) {
                swept = inputs;
            }
        } catch (const std::exception&) {
            // A failed sweep is dropped; the next one starts afresh.
        }
        if (asked) {
            backoff.Reset();
            continue;
        }
        // Nothing to ask for: everything in reach exists and is as urgent as
        // it should be. Rest until the player turns, or a little while.
        if (!expansionSignal.WaitFor(stop, backoff.Next())) {
            return;
        }
    }
}

WorldStreaming::SweepInputs WorldStreaming::CurrentSweepInputs() const {
    SweepInputs inputs;
    {
        std::lock_guard lock(poseLock);
        inputs.hasPose = hasPose;
    }
    const PlayerPose pose = LastKnownPose();
    const float row = pose.position.y / static_cast<float>(manager.chunkHeight);
    inputs.position = pose.position;
    inputs.cell = SweepCell(pose.position);
    inputs.range = manager.MaxSpawnRange();
    inputs.aboveTerrain = IsAboveTerrain(pose.position.y);
    inputs.underground = row - 1.0f > 0.0f && pose.position.y < settings.cavesLevel;
    inputs.removals = manager.ChunkRemovals();
    return inputs;
}

Index WorldStreaming::SweepCell(const glm::vec3& position) const {
    constexpr float CellsPerChunk = 4.0f;
    const auto width = static_cast<float>(manager.chunkWidth);
    const float row = position.y / static_cast<float>(manager.chunkHeight);
    return Index(static_cast<int32_t>(std::floor(position.x / width * CellsPerChunk)),
                 Index(glm::vec3(0.0f, row, 0.0f)).y,
                 static_cast<int32_t>(std::floor(position.z / width * CellsPerChunk)));
}

// A player flying well above every block the terrain makes sees the ground
// below, not the empty rows around it. (A few blocks of margin: a player
// standing on the highest hill is not flying.)
bool WorldStreaming::IsAboveTerrain(float worldY) const {
    constexpr float FlyingMargin = 4.0f;
    return settings.terrainTop > 0.0f && worldY >= settings.terrainTop + FlyingMargin;
}

bool WorldStreaming::ExpandWorldSweep(std::stop_token stop) {
    sweeps.fetch_add(1, std::memory_order_relaxed);
    {
        // The thread starts as the player enters, before the main thread has
        // copied the player's pose: a scan around the origin would ask for
        // chunks that are unloaded again at once.
        std::lock_guard lock(poseLock);
        if (!hasPose) {
            return false;
        }
    }
    bool asked = false;
    while (true) {
        sweepPriorities.clear();
        const PlayerPose pose = LastKnownPose();
        glm::vec3 player = PlayerPositionInChunks();
        const int32_t range = manager.MaxSpawnRange();
        // A margin of two columns: the side neighbours of the fans' edges.
        sweepChecks.Reset(static_cast<int32_t>(std::floor(player.x)),
                          static_cast<int32_t>(std::floor(player.z)), range + 2);
        glm::vec3 forward = pose.forward;
        glm::vec3 side = pose.right;
        const int32_t half = range / 2;
        const float groundRow = static_cast<float>(settings.groundLevelChunkY);
        // Flying above the terrain, the scan runs as if the player stood on
        // the ground row looking level, and then once more a row higher, for
        // the hills that reach above it.
        const bool aboveTerrain = IsAboveTerrain(pose.position.y);
        if (aboveTerrain) {
            player.y = groundRow;
            forward = LevelDirection(forward, side);
            side = glm::vec3(forward.z, 0.0f, -forward.x);  // the level right axis
        }
        const Phase firstPass[] = {
            {forward, side, 0, std::min(player.y, groundRow)},
            {side, -forward, half, player.y},
            {-side, forward, half, player.y},
            {-forward, -side, half, player.y},
        };
        const PhaseResult first = RunPhases(firstPass, player, stop, asked);
        if (first == PhaseResult::Stopped) {
            return asked;
        }
        if (first == PhaseResult::Restart) {
            continue;
        }
        FillMissingColumns(player, forward, range, firstPass[0].row, firstPass[1].row, asked);
        if (aboveTerrain) {
            const float hills = groundRow + 1.0f;
            const Phase hillPass[] = {
                {forward, side, 0, hills},
                {side, -forward, half, hills},
                {-side, forward, half, hills},
                {-forward, -side, half, hills},
            };
            const PhaseResult result = RunPhases(hillPass, player, stop, asked);
            if (result == PhaseResult::Stopped) {
                return asked;
            }
            if (result == PhaseResult::Restart) {
                continue;
            }
            ApplyLessUrgentPriorities(sweepPriorities);
            return asked;
        }
        const float below = PlayerPositionInChunks().y - 1.0f;
        if (!(below > 0.0f && LastKnownPose().position.y < settings.cavesLevel)) {
            ApplyLessUrgentPriorities(sweepPriorities);
            return asked;
        }
        const Phase secondPass[] = {
            {-forward, -side, range, LowerIfAboveZero(below)},
            {side, -forward, half, LowerIfAboveZero(player.y)},
            {-side, forward, half, LowerIfAboveZero(player.y)},
            {-forward, -side, half, LowerIfAboveZero(player.y)},
        };
        const PhaseResult second = RunPhases(secondPass, player, stop, asked);
        if (second == PhaseResult::Stopped) {
            return asked;
        }
        if (second == PhaseResult::Finished) {
            // Making chunks less urgent asks for nothing new, so such a sweep
            // still lets the expansion thread rest.
            ApplyLessUrgentPriorities(sweepPriorities);
            return asked;
        }
    }
}

WorldStreaming::PhaseResult WorldStreaming::RunPhases(std::span<const Phase> phases,
                                                      glm::vec3 playerChunk, std::stop_token stop,
                                                      bool& asked) {
    for (const Phase& phase : phases) {
        const PhaseResult result = RunPhase(phase, playerChunk, stop, asked);
        if (result != PhaseResult::Finished) {
            return result;
        }
        CheckUnderPlayer(asked);
    }
    return PhaseResult::Finished;
}

// A widening fan along the phase's direction: at step `count` the base point
// and the columns up to `count` to either side, each with its four side
// neighbours; the nearest and the view direction's first two columns most
// urgent.
WorldStreaming::PhaseResult WorldStreaming::RunPhase(const Phase& phase, glm::vec3 player,
                                                     std::stop_token stop, bool& asked) {
    const int32_t range = manager.MaxSpawnRange();
    glm::vec3 point(player.x, phase.row, player.z);
    for (int32_t count = 0; count < range; count++) {
        if (!threading.SleepOrAbortIfAppInactive(stop)) {
            return PhaseResult::Stopped;
        }
        point += phase.direction;
        const glm::vec3 base = BasePoint(point);
        asked = CheckChunk(Index(base), player, 0, &sweepPriorities) || asked;
        for (int32_t i = 0; i <= count; i++) {
            const glm::vec3 along = phase.side * static_cast<float>(i);
            const Index left(base + along);
            const Index right(base - along);
            const bool urgent = IsChunkNearby(left, player) || (phase.offset == 0 && i < 2);
            const int32_t priority = urgent ? 0 : std::min(count + phase.offset, range - 1);
            for (const Index& centre : {left, right}) {
                asked = CheckChunk(centre, player, priority, &sweepPriorities) || asked;
                for (Direction direction : sideNeighbours) {
                    asked = CheckChunk(centre.GetAdjacentIndex(direction), player, priority,
                                       &sweepPriorities) ||
                            asked;
                }
            }
            if (playerLookingNewDirection.exchange(false)) {
                return PhaseResult::Restart;
            }
        }
    }
    return PhaseResult::Finished;
}

// The fans of the four phases leave a few columns of the view unvisited
// where they meet at a slant (looking diagonally): holes in the world that
// never close. Each such column is asked for here, on the row its fan uses
// (the view's row within 45 degrees of the view direction, the player's
// row elsewhere), at the least urgent priority.
void WorldStreaming::FillMissingColumns(const glm::vec3& player, const glm::vec3& forward,
                                        int32_t range, float viewRow, float sideRow, bool& asked) {
    glm::vec2 heading(forward.x, forward.z);
    const float length = std::sqrt(heading.x * heading.x + heading.y * heading.y);
    heading = length > 0.0f ? heading / length : glm::vec2(0.0f, 1.0f);
    const auto reach = static_cast<float>(range);
    const auto first = [reach](float centre) {
        return static_cast<int32_t>(std::floor(centre - reach));
    };
    const auto last = [reach](float centre) {
        return static_cast<int32_t>(std::ceil(centre + reach));
    };
    const float halfAngleCosine = std::cos(glm::radians(45.0f));
    for (int32_t z = first(player.z); z <= last(player.z); z++) {
        for (int32_t x = first(player.x); x <= last(player.x); x++) {
            const float dx = static_cast<float>(x) - player.x;
            const float dz = static_cast<float>(z) - player.z;
            const float distance = std::sqrt(dx * dx + dz * dz);
            if (distance > reach) {
                continue;
            }
            const bool ahead = dx * heading.x + dz * heading.y >= halfAngleCosine * distance;
            const Index index(
                glm::vec3(static_cast<float>(x), ahead ? viewRow : sideRow, static_cast<float>(z)));
            if (index.y < 0 || sweepChecks.WasChecked(index, range - 1)) {
                continue;  // a fan met it: it exists or is asked for
            }
            Index chunkIndex = index;
            const Index region = manager.ChunkIndexToRegion(Index(0, 0, 0), chunkIndex);
            if (!manager.GetChunk(region, chunkIndex)) {
                asked = CheckChunk(index, player, range - 1, &sweepPriorities) || asked;
            }
        }
    }
}

// The chunk under the player and its side neighbours, most urgent.
void WorldStreaming::CheckUnderPlayer(bool& asked) {
    const glm::vec3 player = PlayerPositionInChunks();
    const float below = player.y - 1.0f;
    if (!(below > 0.0f)) {
        return;
    }
    const Index under(glm::vec3(player.x, below, player.z));
    for (Direction direction : sideNeighbours) {
        asked = CheckChunk(under.GetAdjacentIndex(direction), player, 0, &sweepPriorities) || asked;
    }
    asked = CheckChunk(under, player, 0, &sweepPriorities) || asked;
}

bool WorldStreaming::ColumnInReach(int64_t x, int64_t z,
                                   const glm::vec3& playerPositionAsChunkIndex, int32_t range) {
    const double dx = static_cast<double>(x) - playerPositionAsChunkIndex.x;
    const double dz = static_cast<double>(z) - playerPositionAsChunkIndex.z;
    return std::sqrt(dx * dx + dz * dz) <= static_cast<double>(range);
}

bool WorldStreaming::CheckAndSpawnChunk(const Index& index,
                                        const glm::vec3& playerPositionAsChunkIndex,
                                        int32_t priority) {
    return CheckChunk(index, playerPositionAsChunkIndex, priority, nullptr);
}

bool WorldStreaming::CheckChunk(const Index& index, const glm::vec3& playerPositionAsChunkIndex,
                                int32_t priority, SweepPriorities* sweep) {
    if (index.y < 0) {
        return false;  // no chunks below the world
    }
    if (!ColumnInReach(index.x, index.z, playerPositionAsChunkIndex, manager.MaxSpawnRange())) {
        return false;
    }
    if (sweep != nullptr && sweepChecks.CheckedAlready(index, priority)) {
        return false;  // met earlier in this sweep, as urgent or more
    }
    Index chunkIndex = index;
    const Index region = manager.ChunkIndexToRegion(Index(0, 0, 0), chunkIndex);
    const std::shared_ptr<Chunk> chunk = manager.GetChunk(region, chunkIndex);
    if (!chunk) {
        manager.EnsureRegion(region);  // a chunk's region exists already
        std::lock_guard lock(SpawnChunksLock);
        if (!requested.insert(RequestKey(region, chunkIndex)).second) {
            return false;  // asked for already, not made yet
        }
        chunksToCreate.Add(ChunkSpawningData(region, chunkIndex, priority));
        return true;
    }
    const int32_t current = chunk->spawnPriority.load();
    if (sweep != nullptr) {
        // The fans of one sweep overlap, and a chunk met by two phases would
        // otherwise swing between their priorities every sweep and be queued
        // again each time, so the scan would never run out of things to ask.
        // A sweep therefore makes a chunk more urgent at once but less urgent
        // only at its end, and then only to the most urgent priority any
        // phase gave it.
        auto [entry, added] = sweep->try_emplace(chunk.get(), chunk, priority);
        entry->second.second = std::min(entry->second.second, priority);
        if (priority > current) {
            return false;
        }
    }
    if (priority >= current && priority - current <= 1) {
        return false;  // as urgent, or at most one step less
    }
    chunk->spawnPriority = priority;
    return Requeue(*chunk, priority);
}

// Making chunks less urgent does not count as asking: a chunk that waits for
// a neighbour pulls that neighbour forward again (Chunk::ReadyToCalculate),
// the next sweep would push it back, and a thread that never rested would
// turn them over at full speed while nothing else can progress.
void WorldStreaming::ApplyLessUrgentPriorities(SweepPriorities& sweep) {
    for (auto& [key, entry] : sweep) {
        const auto& [chunk, best] = entry;
        const int32_t current = chunk->spawnPriority.load();
        if (best > current + 1 && !chunk->IsRemoved()) {
            chunk->spawnPriority = best;
            Requeue(*chunk, best);
        }
    }
    sweep.clear();
}

// Puts a re-prioritised chunk into the queue of its earliest unfinished
// stage at its new priority, unless it already waits there.
bool WorldStreaming::Requeue(Chunk& chunk, int32_t priority) {
    const auto clear = [&](ChunkQueueKind kind) {
        return !manager.Queue(kind).IsQueuedAt(chunk, priority);
    };
    const bool wanted =
        (chunk.pipeline.TerrainNeedsGenerated() && clear(ChunkQueueKind::Generation)) ||
        (chunk.pipeline.MeshNeedsCalculated() && clear(ChunkQueueKind::MeshCalculation)) ||
        (chunk.pipeline.MeshNeedsBuilt() && clear(ChunkQueueKind::Build)) ||
        (chunk.pipeline.MeshNeedsLight() && clear(ChunkQueueKind::Lighting));
    if (!wanted) {
        return false;
    }
    ChunkQueueKind kind;
    if (chunk.pipeline.TerrainNeedsGenerated()) {
        kind = ChunkQueueKind::Generation;
    } else if (chunk.pipeline.MeshNeedsLight()) {
        kind = ChunkQueueKind::Lighting;
    } else if (chunk.pipeline.MeshNeedsCalculated()) {
        kind = ChunkQueueKind::MeshCalculation;
    } else if (chunk.pipeline.MeshNeedsBuilt()) {
        kind = ChunkQueueKind::Build;
    } else {
        return false;
    }
    // A waiting pool of MaxQueueSize entries takes no more re-prioritised chunks.
    if (!manager.AppendToQueue(kind, chunk, priority, ChunkManager::MaxQueueSize)) {
        return false;
    }
    workers.NotifyWorkAdded(kind);
    return true;
}

}  // namespace Delvemark
