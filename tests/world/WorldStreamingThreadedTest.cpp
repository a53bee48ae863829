#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

#include "engine/Log.h"
#include "world/StreamingFixture.h"
#include "world/Waiting.h"

namespace {

using namespace std::chrono_literals;
using Delvemark::Chunk;
using Delvemark::Index;
using Delvemark::PlayerPose;
using TestSupport::CountingWindow;
using TestSupport::StreamingWorld;
using TestSupport::WaitUntil;

bool AllGenerated(const StreamingWorld& world) {
    for (const auto& chunk : world.manager.AllChunks()) {
        if (chunk->pipeline.TerrainNeedsGenerated()) {
            return false;
        }
    }
    return true;
}

TEST(WorldStreamingThreadedTest, StartingAreaSpreadsOverFramesThenWorkersStart) {
    struct Case {
        int32_t startingRow;
        size_t chunks;
    };
    // 4 x 4 columns, rows -1...1 around the starting chunk; rows below the
    // world's bottom are left out.
    for (const Case& c : std::vector<Case>{{1, 48}, {0, 32}}) {
        StreamingWorld world(4, 2);
        world.streaming.GenerateStartingArea(Index(0, 0, 0), Index(0, c.startingRow, 0), 0.010);
        int frames = 1;
        // A 10 ms frame gives 5.5 ms: six chunks a frame on the stepping clock.
        while (!world.streaming.GenerateStartingAreaStep()) {
            EXPECT_FALSE(world.workers.Running());
            frames++;
            ASSERT_LT(frames, 100);
        }
        EXPECT_EQ(frames, static_cast<int>(c.chunks / 6) + 1) << c.startingRow;
        EXPECT_EQ(world.manager.ChunkCount(), c.chunks);
        for (const auto& chunk : world.manager.AllChunks()) {
            EXPECT_GE(chunk->chunkIndex.y, 0);
            // Ground row 3: each row below it one step less urgent.
            EXPECT_EQ(chunk->spawnPriority.load(), 3 - chunk->chunkIndex.y);
        }
        EXPECT_TRUE(world.workers.Running());
        ASSERT_TRUE(WaitUntil([&] { return AllGenerated(world); }));
    }
}

// The main thread's frames: the player's pose, chunk creation, the build
// queue and unloading.
void RunFrames(StreamingWorld& world, const PlayerPose& pose, int frames) {
    for (int i = 0; i < frames; i++) {
        world.streaming.Update(&pose, 0.016);
        std::this_thread::sleep_for(1ms);
    }
}

// The starting area made, a player standing at (2, 12, 2) and the scan
// running until its first requests are made.
bool StartStreamingAround(StreamingWorld& world, PlayerPose& pose) {
    world.streaming.GenerateStartingArea(Index(0, 0, 0), Index(0, 1, 0), 0.010);
    while (!world.streaming.GenerateStartingAreaStep()) {
    }
    pose.position = {2.0f, 12.0f, 2.0f};
    world.streaming.Update(&pose, 0.016);
    world.streaming.StartExpandingWorld();
    return WaitUntil([&] {
        RunFrames(world, pose, 5);
        return world.streaming.Sweeps() > 0 && world.streaming.PendingChunkRequests() == 0;
    });
}

TEST(WorldStreamingThreadedTest, ExpansionRestsOnceEverythingInReachIsAskedFor) {
    StreamingWorld world(4, 1);
    PlayerPose pose;
    ASSERT_TRUE(StartStreamingAround(world, pose));
    RunFrames(world, pose, 50);
    EXPECT_GT(world.manager.ChunkCount(), 30u);

    // Counted over half a second of standing still: a scan that never rests
    // would sweep hundreds of times.
    const uint64_t before = world.streaming.Sweeps();
    const size_t chunksBefore = world.manager.ChunkCount();
    CountingWindow window(200ms);
    RunFrames(world, pose, 200);  // at least 200 ms
    const uint64_t sweeps = world.streaming.Sweeps() - before;
    window.Close();
    EXPECT_LE(sweeps, window.Scaled(40));
    EXPECT_EQ(world.manager.ChunkCount(), chunksBefore);

    // A turn wakes it and the scan runs again.
    pose.forward = {1.0f, 0.0f, 0.0f};
    pose.right = {0.0f, 0.0f, -1.0f};
    const uint64_t beforeTurn = world.streaming.Sweeps();
    ASSERT_TRUE(WaitUntil([&] {
        RunFrames(world, pose, 1);
        return world.streaming.Sweeps() > beforeTurn;
    }));
    world.streaming.Reset();
    EXPECT_EQ(world.threading.StartedThreadCount(), 0u);
    EXPECT_EQ(world.manager.ChunkCount(), 0u);
}

// The scan rests while the player walks about inside a quarter of a chunk;
// entering another chunk wakes it, and so does a chunk in reach leaving the table,
// which is then asked for again.
TEST(WorldStreamingThreadedTest, ExpansionSweepsAgainOnlyWhenItsWorldChanged) {
    StreamingWorld world(4, 1);
    PlayerPose pose;
    ASSERT_TRUE(StartStreamingAround(world, pose));
    RunFrames(world, pose, 20);

    const uint64_t settled = world.streaming.Sweeps();
    for (int i = 0; i < 100; i++) {
        // Within one quarter of chunk column 0 (blocks 2...3).
        pose.position.x = 2.05f + 0.009f * static_cast<float>(i);
        RunFrames(world, pose, 1);
    }
    RunFrames(world, pose, 20);
    // One sweep from where the player stopped; a few more only if this
    // thread stalled long enough to look as if it had stopped.
    EXPECT_LE(world.streaming.Sweeps() - settled, 4u);

    pose.position.x = 6.0f;  // chunk column 1
    const uint64_t beforeCrossing = world.streaming.Sweeps();
    ASSERT_TRUE(WaitUntil([&] {
        RunFrames(world, pose, 1);
        return world.streaming.Sweeps() > beforeCrossing &&
               world.streaming.PendingChunkRequests() == 0;
    }));
    RunFrames(world, pose, 20);

    std::shared_ptr<Chunk> inReach;  // one in the player's column
    for (const auto& chunk : world.manager.AllChunks()) {
        if (chunk->regionIndex == Index(0, 0, 0) && chunk->chunkIndex.x == 1 &&
            chunk->chunkIndex.z == 0) {
            inReach = chunk;
        }
    }
    ASSERT_NE(inReach, nullptr);
    inReach->FlagToRemove();
    ASSERT_TRUE(WaitUntil([&] {
        RunFrames(world, pose, 1);
        const auto again = world.manager.GetChunk(inReach->regionIndex, inReach->chunkIndex);
        return again != nullptr && again != inReach;
    }));
}

TEST(WorldStreamingThreadedTest, WalkingCreatesAheadAndUnloadsBehind) {
    StreamingWorld world(3, 1);
    world.streaming.GenerateStartingArea(Index(0, 0, 0), Index(0, 1, 0), 0.010);
    while (!world.streaming.GenerateStartingAreaStep()) {
    }
    PlayerPose pose;
    pose.position = {2.0f, 12.0f, 2.0f};
    pose.forward = {1.0f, 0.0f, 0.0f};
    pose.right = {0.0f, 0.0f, -1.0f};
    world.streaming.Update(&pose, 0.016);
    world.streaming.StartExpandingWorld();
    // 120 blocks (30 chunks) along +x, one block a frame.
    for (int step = 0; step < 120; step++) {
        pose.position.x += 1.0f;
        RunFrames(world, pose, 2);
    }
    Index missing = Index::Invalid;
    Index kept = Index::Invalid;
    const auto settled = [&] {
        missing = Index::Invalid;
        kept = Index::Invalid;
        RunFrames(world, pose, 5);
        if (world.streaming.PendingChunkRequests() > 0) {
            return false;
        }
        // Every column within the view distance exists at the scanned row
        // (the player's 1.5 chunks up, rounded to even: row 2).
        const int32_t px = static_cast<int32_t>(std::floor(pose.position.x / 4.0f));
        const int32_t pz = static_cast<int32_t>(std::floor(pose.position.z / 4.0f));
        for (int32_t x = px - 2; x <= px + 2; x++) {
            for (int32_t z = pz - 2; z <= pz + 2; z++) {
                if (!world.manager.GetChunk(Index(0, 0, 0), Index(x, 2, z))) {
                    missing = Index(x, 2, z);
                    return false;
                }
            }
        }
        // Nothing is kept beyond the unload range: 4 x (3 + 2 + 1) = 24 blocks.
        for (const auto& chunk : world.manager.AllChunks()) {
            if (std::abs(chunk->indexX - static_cast<int32_t>(pose.position.x)) > 24) {
                kept = chunk->chunkIndex;
                return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(WaitUntil(settled))
        << "missing " << missing.ToString() << ", kept " << kept.ToString();
    world.streaming.Reset();
}

}  // namespace
