#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <stop_token>
#include <tuple>
#include <utility>
#include <vector>

#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "world/StreamingFixture.h"

namespace {

using Delvemark::Chunk;
using Delvemark::ChunkQueueKind;
using Delvemark::ChunkSpawningData;
using Delvemark::Index;
using Delvemark::PlayerPose;
using Delvemark::WorldStreaming;
using TestSupport::StreamingWorld;

std::vector<ChunkSpawningData> Requests(StreamingWorld& world) {
    std::lock_guard lock(world.streaming.SpawnChunksLock);
    return world.streaming.chunksToCreate.ToArray(0);
}

PlayerPose StandingAt(glm::vec3 position, glm::vec3 forward = {0.0f, 0.0f, 1.0f}) {
    PlayerPose pose;
    pose.position = position;
    pose.forward = forward;
    pose.right = glm::vec3(forward.z, 0.0f, -forward.x);
    return pose;
}

TEST(WorldStreamingTest, StartingRegionTruncatesTowardZero) {
    EXPECT_EQ(WorldStreaming::StartingRegion({100.0f, 5.0f, -100.0f}, 16, 24), Index(0, 0, 0));
    EXPECT_EQ(WorldStreaming::StartingRegion({400.0f, 5.0f, -400.0f}, 16, 24), Index(1, 0, -1));
}

TEST(WorldStreamingTest, CreatedChunkPriorityFollowsItsRow) {
    StreamingWorld world;  // ground row 3
    struct Case {
        int32_t row;
        int32_t priority;
    };
    for (const Case& c : std::vector<Case>{{3, 0}, {7, 0}, {2, 1}, {0, 3}}) {
        const auto chunk = world.streaming.CreateChunk(Index(0, 0, 0), c.row, c.row, 0);
        EXPECT_EQ(chunk->spawnPriority.load(), c.priority) << c.row;
    }
}

TEST(WorldStreamingTest, CheckAndSpawnChunkRequestsOnceAndSkipsWhatCannotExist) {
    StreamingWorld world(8);
    const glm::vec3 player(0.5f, 1.0f, 0.5f);
    EXPECT_FALSE(world.streaming.CheckAndSpawnChunk(Index(0, -1, 0), player, 0));
    EXPECT_FALSE(world.streaming.CheckAndSpawnChunk(Index(9, 0, 0), player, 0));  // beyond 8
    EXPECT_TRUE(world.streaming.CheckAndSpawnChunk(Index(-1, 0, 5), player, 2));
    EXPECT_FALSE(world.streaming.CheckAndSpawnChunk(Index(-1, 0, 5), player, 0));
    const auto requests = Requests(world);
    ASSERT_EQ(requests.size(), 1u);
    // Chunk (-1, 0, 5) lies in region (-1, 0, 1): its last column, second row.
    EXPECT_EQ(requests[0], ChunkSpawningData(Index(-1, 0, 1), Index(3, 0, 1), 2));
}

TEST(WorldStreamingTest, CheckAndSpawnChunkReprioritises) {
    struct Case {
        int32_t foundAt;
        int32_t expected;
        bool requeued;
    };
    // A chunk of priority 3: one step less urgent keeps 3, more steps or more
    // urgent take the new one and queue the chunk again there.
    for (const Case& c :
         std::vector<Case>{{4, 3, false}, {3, 3, false}, {5, 5, true}, {1, 1, true}}) {
        StreamingWorld world(8);
        const auto chunk = world.manager.SpawnChunk(Index(0, 0, 0), Index(1, 0, 1), 3);
        const bool asked =
            world.streaming.CheckAndSpawnChunk(Index(1, 0, 1), glm::vec3(0.0f), c.foundAt);
        EXPECT_EQ(asked, c.requeued) << c.foundAt;
        EXPECT_EQ(chunk->spawnPriority.load(), c.expected) << c.foundAt;
        EXPECT_EQ(world.manager.queues.emptyChunks.IsQueuedAt(*chunk, c.foundAt),
                  c.requeued || c.foundAt == 3)
            << c.foundAt;
    }
}

TEST(WorldStreamingTest, SweepAsksForTheViewFirstAndThenForNothing) {
    StreamingWorld world(4);
    world.streaming.Update(nullptr, 0.016);  // not enabled yet: nothing happens
    world.streaming.GenerateStartingArea(Index(0, 0, 0), Index(0, 0, 0), 0.016);
    world.streaming.Update(nullptr, 0.016);
    const PlayerPose pose = StandingAt({2.0f, 12.0f, 2.0f});
    world.streaming.Update(&pose, 0.016);
    std::stop_source stop;
    EXPECT_TRUE(world.streaming.ExpandWorldSweep(stop.get_token()));
    const auto requests = Requests(world);
    ASSERT_FALSE(requests.empty());
    std::set<std::pair<int64_t, int64_t>> distinct;
    for (const ChunkSpawningData& request : requests) {
        EXPECT_GE(request.chunkIndex.y, 0);
        EXPECT_TRUE(
            distinct.insert({request.regionIndex.HashIndex(), request.chunkIndex.HashIndex()})
                .second);
    }
    // The first point is one step along the view from the player, (0.5, 1.5,
    // 1.5) in chunks (the row is the lower of the player's and the ground
    // row); x and z truncated, the row's half rounded to even: chunk (0, 2, 1).
    EXPECT_EQ(requests[0].chunkIndex, Index(0, 2, 1));
    EXPECT_EQ(requests[0].spawnPriority, 0);

    // Standing still, with everything asked for: the next sweep asks for nothing.
    EXPECT_FALSE(world.streaming.ExpandWorldSweep(stop.get_token()));
    EXPECT_EQ(Requests(world).size(), requests.size());
}

TEST(WorldStreamingTest, MakingChunksLessUrgentIsNotAskingForMore) {
    StreamingWorld world(4);
    world.streaming.GenerateStartingArea(Index(0, 0, 0), Index(0, 0, 0), 0.016);
    const PlayerPose pose = StandingAt({2.0f, 12.0f, 2.0f});
    world.streaming.Update(&pose, 0.016);
    std::stop_source stop;
    // Sweeps until everything in reach exists at the priority the scan gives it.
    int sweeps = 0;
    while (world.streaming.ExpandWorldSweep(stop.get_token()) && sweeps++ < 10) {
        ASSERT_TRUE(world.streaming.SpawnChunksIntoWorldStep(1000.0));
    }
    ASSERT_LT(sweeps, 10);
    // Generated, then tried for light once: a far chunk at the rim waits
    // for neighbours, one priority further back than the scan put it.
    for (int step = 0;
         step < 10000 && world.manager.ProcessNext(ChunkQueueKind::Generation).tookEntry; step++) {
    }
    for (int step = 0; step < 2000; step++) {
        world.manager.ProcessNext(ChunkQueueKind::Lighting);
    }
    std::shared_ptr<Chunk> far;
    for (const auto& chunk : world.manager.AllChunks()) {
        const int32_t priority = chunk->spawnPriority.load();
        if (priority >= 2 && chunk->pipeline.MeshNeedsLight() &&
            !world.manager.queues.chunksToLight.IsQueuedAt(*chunk, priority)) {
            far = chunk;
        }
    }
    ASSERT_TRUE(far);
    // A chunk waiting for it pulls it forward (as the mesh step does); the
    // scan puts it back and queues it again, but that alone must let the
    // thread rest.
    const int32_t scanned = far->spawnPriority.load();
    far->spawnPriority = 0;
    EXPECT_FALSE(world.streaming.ExpandWorldSweep(stop.get_token()));
    EXPECT_EQ(far->spawnPriority.load(), scanned);
    EXPECT_TRUE(world.manager.queues.chunksToLight.IsQueuedAt(*far, scanned));
}

TEST(WorldStreamingTest, RequestedChunksAreMadeWithinTheFrameShare) {
    StreamingWorld world(4);
    world.streaming.GenerateStartingArea(Index(0, 0, 0), Index(0, 0, 0), 0.016);
    const glm::vec3 player(0.5f, 0.5f, 0.5f);
    for (int x = 0; x < 3; x++) {
        for (int z = 0; z < 3; z++) {
            world.streaming.CheckAndSpawnChunk(Index(x, 0, z), player, 1);
        }
    }
    // One made in advance: its request is passed over.
    world.manager.SpawnChunk(Index(0, 0, 0), Index(1, 0, 1), 0);
    int frames = 0;
    // 0.1 of a 20 ms frame is 2 ms: two or three chunks a frame.
    while (!world.streaming.SpawnChunksIntoWorldStep(0.02)) {
        frames++;
        ASSERT_LT(frames, 20);
    }
    EXPECT_GE(frames, 2);
    EXPECT_EQ(world.manager.ChunkCount(), 9u);
    EXPECT_EQ(world.streaming.PendingChunkRequests(), 0u);
    // Made chunks are asked for no more; a chunk that went would be again.
    EXPECT_FALSE(world.streaming.CheckAndSpawnChunk(Index(2, 0, 2), player, 1));
}

TEST(WorldStreamingTest, WaitingRequestsKeepTheMainThreadBusyAndTheirMakingIsTimedAsCreation) {
    StreamingWorld world(4);
    EXPECT_FALSE(world.streaming.BusyWithChunks()) << "no world is streaming yet";
    world.streaming.GenerateStartingArea(Index(0, 0, 0), Index(0, 0, 0), 0.016);
    EXPECT_TRUE(world.streaming.BusyWithChunks()) << "the starting area is being made";
    const glm::vec3 player(0.5f, 0.5f, 0.5f);
    world.streaming.CheckAndSpawnChunk(Index(3, 0, 3), player, 1);
    EXPECT_EQ(world.streaming.Times().creationSeconds, 0.0);
    world.streaming.Update(nullptr, 0.02);
    EXPECT_EQ(world.streaming.PendingChunkRequests(), 0u);
    EXPECT_TRUE(world.streaming.BusyWithChunks());
    EXPECT_GT(world.streaming.Times().creationSeconds, 0.0);
    EXPECT_GE(world.streaming.Times().buildQueueSeconds, 0.0);
}

TEST(WorldStreamingTest, TurningMoreThanFiveDegreesRestartsTheScan) {
    StreamingWorld world;
    world.streaming.GenerateStartingArea(Index(0, 0, 0), Index(0, 0, 0), 0.016);
    const auto turned = [](float degrees) {
        const float angle = glm::radians(degrees);
        return glm::vec3(std::sin(angle), 0.0f, std::cos(angle));
    };
    PlayerPose pose = StandingAt({0.0f, 4.0f, 0.0f}, turned(0.0f));
    world.streaming.Update(&pose, 0.016);
    EXPECT_FALSE(world.streaming.playerLookingNewDirection.load());
    EXPECT_EQ(world.streaming.playersLastDirection, turned(0.0f));
    pose.forward = turned(4.0f);
    world.streaming.Update(&pose, 0.016);
    EXPECT_FALSE(world.streaming.playerLookingNewDirection.load());
    pose.forward = turned(5.5f);
    world.streaming.Update(&pose, 0.016);
    EXPECT_TRUE(world.streaming.playerLookingNewDirection.load());
    EXPECT_EQ(world.streaming.playersLastDirection, turned(5.5f));
}

TEST(WorldStreamingTest, UnloadingFlagsChunksBeyondTheKeptRange) {
    // W 4, view distance 4, 2 extra: r = 4 x 7 = 28 blocks from the player's
    // truncated x. Chunk x 7 has its origin at 28.
    StreamingWorld world(4);
    world.streaming.GenerateStartingArea(Index(0, 0, 0), Index(0, 0, 0), 0.016);
    const auto edge = world.manager.SpawnChunk(Index(0, 0, 0), Index(7, 0, 0), 0);
    const auto near = world.manager.SpawnChunk(Index(0, 0, 0), Index(1, 0, 0), 0);
    PlayerPose pose = StandingAt({0.7f, 4.0f, 0.0f});
    world.streaming.Update(&pose, 0.016);
    EXPECT_FALSE(edge->pipeline.NeedsRemoved());
    // Standing in the same block column: no walk at all.
    pose.position.x = 0.9f;
    world.streaming.Update(&pose, 0.016);
    EXPECT_FALSE(edge->pipeline.NeedsRemoved());
    // One block further away (truncated x -1, block column -2).
    pose.position.x = -1.6f;
    world.streaming.UnloadChunks();
    EXPECT_FALSE(edge->pipeline.NeedsRemoved());  // the pose is only taken in Update
    world.streaming.Update(&pose, 0.016);
    EXPECT_TRUE(edge->pipeline.NeedsRemoved() || edge->IsRemoved());
    EXPECT_FALSE(near->pipeline.NeedsRemoved());
}

TEST(WorldStreamingTest, NothingIsUnloadedBeforeThePlayerIsInTheWorld) {
    // The starting area lies far from the origin, where no pose yet is.
    StreamingWorld world(4);
    world.streaming.GenerateStartingArea(Index(0, 0, 0), Index(40, 0, 40), 0.016);
    while (!world.streaming.GenerateStartingAreaStep()) {
    }
    for (int frame = 0; frame < 3; frame++) {
        world.streaming.Update(nullptr, 0.016);
    }
    for (const auto& chunk : world.manager.AllChunks()) {
        EXPECT_FALSE(chunk->pipeline.NeedsRemoved()) << chunk->ToString();
    }
    EXPECT_GT(world.manager.ChunkCount(), 0u);
}

TEST(WorldStreamingTest, TheScanWaitsForThePlayersFirstPose) {
    StreamingWorld world(4);
    world.streaming.GenerateStartingArea(Index(0, 0, 0), Index(40, 0, 40), 0.016);
    std::stop_source stop;
    EXPECT_FALSE(world.streaming.ExpandWorldSweep(stop.get_token()));
    EXPECT_EQ(world.streaming.PendingChunkRequests(), 0u);
    const PlayerPose pose = StandingAt({162.0f, 4.0f, 162.0f});
    world.streaming.Update(&pose, 0.016);
    EXPECT_TRUE(world.streaming.ExpandWorldSweep(stop.get_token()));
    for (const ChunkSpawningData& request : Requests(world)) {
        EXPECT_GT(request.regionIndex.x * 4 + request.chunkIndex.x, 30) << "asked near the origin";
    }
}

TEST(WorldStreamingTest, AStartingAreaHighInTheAirIsLoweredToTheTerrain) {
    // The null terrain reaches y 95: row 11 of 8-high chunks is the last
    // that may hold blocks. Rows -1 ... 1 around the player's chunk.
    struct Case {
        int32_t playerRow;
        int32_t lowest;
        int32_t highest;
    };
    for (const Case& c : {Case{3, 2, 4}, Case{10, 9, 11}, Case{11, 9, 11}, Case{40, 9, 11}}) {
        StreamingWorld world(4, 1);
        world.streaming.GenerateStartingArea(Index(0, 0, 0), Index(1, c.playerRow, 1), 0.016);
        while (!world.streaming.GenerateStartingAreaStep()) {
        }
        std::set<int32_t> rows;
        for (const auto& chunk : world.manager.AllChunks()) {
            rows.insert(chunk->chunkIndex.y);
        }
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(*rows.begin(), c.lowest) << c.playerRow;
        EXPECT_EQ(*rows.rbegin(), c.highest) << c.playerRow;
    }
}

TEST(WorldStreamingTest, EveryColumnInViewIsAskedForWhicheverWayThePlayerLooks) {
    // Fans along a slanted view leave holes where they meet; none may stay.
    for (const float yaw : {0.0f, 30.0f, 45.0f, 135.0f, 225.0f, 300.0f}) {
        for (const float offset : {0.0f, 0.3f, 0.5f, 0.8f}) {
            SCOPED_TRACE(testing::Message() << "yaw " << yaw << " offset " << offset);
            StreamingWorld world(8, 2);
            world.streaming.GenerateStartingArea(Index(0, 0, 0), Index(40, 0, 40), 0.016);
            const float radians = glm::radians(yaw);
            const glm::vec3 forward(std::sin(radians), 0.0f, std::cos(radians));
            const glm::vec3 at((80.0f + offset) * 4.0f, 12.0f, (80.0f + offset * 0.7f) * 4.0f);
            const PlayerPose pose = StandingAt(at, forward);
            world.streaming.Update(&pose, 0.016);
            std::stop_source stop;
            for (int sweep = 0; sweep < 30 && world.streaming.ExpandWorldSweep(stop.get_token());
                 sweep++) {
                world.streaming.SpawnChunksIntoWorldStep(1000.0);
            }
            std::set<std::pair<int32_t, int32_t>> columns;
            for (const auto& chunk : world.manager.AllChunks()) {
                columns.insert({chunk->regionIndex.x * 4 + chunk->chunkIndex.x,
                                chunk->regionIndex.z * 4 + chunk->chunkIndex.z});
            }
            const glm::vec2 player(at.x / 4.0f, at.z / 4.0f);
            int missing = 0;
            for (int32_t z = 60; z <= 100; z++) {
                for (int32_t x = 60; x <= 100; x++) {
                    const glm::vec2 d(static_cast<float>(x) - player.x,
                                      static_cast<float>(z) - player.y);
                    missing +=
                        std::sqrt(d.x * d.x + d.y * d.y) <= 8.0f && !columns.contains({x, z});
                }
            }
            EXPECT_EQ(missing, 0);
        }
    }
}

// Flying high above the terrain (which ends at y 36, within rows 3 and 4 of
// 8-high chunks) and looking straight down, the player sees the ground: every
// column in view is asked for on the ground row and the row above it, and
// nothing on the empty rows around the player.
TEST(WorldStreamingTest, AFlyingPlayerAboveTheTerrainGetsTheGroundBelow) {
    StreamingWorld world(6, 2, 36.0f);
    world.streaming.GenerateStartingArea(Index(0, 0, 0), Index(40, 3, 40), 0.016);
    PlayerPose pose;
    pose.position = glm::vec3(80.5f * 4.0f, 80.0f, 80.5f * 4.0f);  // row 10
    pose.forward = glm::vec3(0.0f, -1.0f, 0.0f);
    pose.right = glm::vec3(1.0f, 0.0f, 0.0f);
    world.streaming.Update(&pose, 0.016);
    std::stop_source stop;
    for (int sweep = 0; sweep < 30 && world.streaming.ExpandWorldSweep(stop.get_token()); sweep++) {
        world.streaming.SpawnChunksIntoWorldStep(1000.0);
    }
    std::set<std::tuple<int32_t, int32_t, int32_t>> made;
    for (const auto& chunk : world.manager.AllChunks()) {
        made.insert({chunk->regionIndex.x * 4 + chunk->chunkIndex.x, chunk->chunkIndex.y,
                     chunk->regionIndex.z * 4 + chunk->chunkIndex.z});
    }
    int missing = 0;
    for (int32_t z = 70; z <= 90; z++) {
        for (int32_t x = 70; x <= 90; x++) {
            const float dx = static_cast<float>(x) - 80.5f;
            const float dz = static_cast<float>(z) - 80.5f;
            if (std::sqrt(dx * dx + dz * dz) > 5.5f) {
                continue;
            }
            for (const int32_t row : {3, 4}) {
                missing += !made.contains({x, row, z});
            }
        }
    }
    EXPECT_EQ(missing, 0);
    for (const auto& [x, row, z] : made) {
        EXPECT_LE(row, 9) << "a chunk on an empty row around the player";
    }
}

TEST(WorldStreamingTest, PlayerMayEnterOnceEnoughChunksAreShown) {
    StreamingWorld world(4, 3);
    world.manager.chunksSpawned = 8;
    EXPECT_FALSE(world.streaming.CanSpawnIntoWorld());
    world.manager.chunksSpawned = 9;
    EXPECT_TRUE(world.streaming.CanSpawnIntoWorld());
}

TEST(WorldStreamingTest, NearbyMeansWithinTheStartingAreaSize) {
    StreamingWorld world(4, 2);
    world.streaming.GenerateStartingArea(Index(0, 0, 0), Index(0, 0, 0), 0.016);
    const PlayerPose pose = StandingAt({4.0f, 0.0f, 4.0f});  // chunk units (1, 0, 1)
    world.streaming.Update(&pose, 0.016);
    EXPECT_TRUE(world.streaming.IsChunkNearby(Index(2, 5, 2)));
    EXPECT_TRUE(world.streaming.IsChunkNearby(Index(0, 0, 0)));
    EXPECT_FALSE(world.streaming.IsChunkNearby(Index(3, 0, 1)));
    EXPECT_FALSE(world.streaming.IsChunkNearby(Index(1, 0, -1)));
}

TEST(WorldStreamingTest, SaveAllChunksSavesOnlyChanged) {
    StreamingWorld world(4);
    const auto changed = world.manager.SpawnChunk(Index(0, 0, 0), Index(1, 0, 1), 0);
    world.manager.SpawnChunk(Index(0, 0, 0), Index(2, 0, 1), 0);
    changed->pipeline.MarkUnsaved();
    world.streaming.SaveAllChunks();
    EXPECT_EQ(world.storage.saved, (std::vector<Index>{Index(1, 0, 1)}));
}

}  // namespace
