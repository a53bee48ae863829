#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"
#include "world/ChunkWorkers.h"
#include "world/Threading.h"
#include "world/Waiting.h"

namespace {

using namespace std::chrono_literals;
using BrennixFramework::Threading;
using Delvemark::Chunk;
using Delvemark::ChunkManager;
using Delvemark::ChunkManagerSettings;
using Delvemark::ChunkQueueKind;
using Delvemark::ChunkWorkers;
using Delvemark::Index;
using TestSupport::CountingWindow;
using TestSupport::WaitUntil;

ChunkManagerSettings TinyWorld() {
    ChunkManagerSettings settings;
    settings.chunkWidth = 4;
    settings.chunkHeight = 8;
    settings.meshCount = 2;
    settings.regionSize = 4;
    settings.maxSpawnRange = 4;
    return settings;
}

// A 5 x 5 patch of chunk columns, one row high, with the real queues and
// work items and null collaborators. The rim never gets all its neighbours,
// so its chunks wait forever: the workers must settle down instead of
// turning them over at full speed.
struct Patch {
    Patch() : manager(TinyWorld()), workers(manager, threading) {
        manager.Start();
        for (int x = 0; x < 5; x++) {
            for (int z = 0; z < 5; z++) {
                chunks.push_back(manager.SpawnChunk(Index(0, 0, 0), Index(x, 0, z), (x + z) % 4));
            }
        }
    }
    std::shared_ptr<Chunk> At(int x, int z) const { return chunks[static_cast<size_t>(x * 5 + z)]; }

    Threading threading;
    ChunkManager manager;
    ChunkWorkers workers;
    std::vector<std::shared_ptr<Chunk>> chunks;
};

TEST(ChunkWorkersThreadedTest, PipelineRunsAndSettlesWithoutSpinning) {
    Patch patch;
    patch.workers.Start();
    EXPECT_NE(patch.workers.lightingThread, nullptr);
    ASSERT_TRUE(WaitUntil([&] {
        for (const auto& chunk : patch.chunks) {
            if (chunk->pipeline.TerrainNeedsGenerated()) {
                return false;
            }
        }
        return true;
    }));
    // The centre has lit neighbours on every side: its mesh data is made.
    ASSERT_TRUE(WaitUntil([&] { return patch.At(2, 2)->pipeline.MeshNeedsBuilt(); }));
    // Every chunk inside the rim has all its side neighbours: all of them light.
    ASSERT_TRUE(WaitUntil([&] {
        for (int x = 1; x <= 3; x++) {
            for (int z = 1; z <= 3; z++) {
                if (!patch.At(x, z)->pipeline.LightingCalculated()) {
                    return false;
                }
            }
        }
        return true;
    }));
    ASSERT_TRUE(WaitUntil([&] {
        return patch.workers.Counters(ChunkQueueKind::Lighting).backoffs >= 4 &&
               patch.workers.Counters(ChunkQueueKind::MeshCalculation).backoffs >= 4;
    }));
    // A back-off counted from now on ends a pass that began after the last
    // chunk was lit, so only waiting chunks are left (the back-offs above
    // may stem from passes made while terrain was still generating).
    const uint64_t lightingSettled = patch.workers.Counters(ChunkQueueKind::Lighting).backoffs;
    const uint64_t meshSettled = patch.workers.Counters(ChunkQueueKind::MeshCalculation).backoffs;
    ASSERT_TRUE(WaitUntil([&] {
        return patch.workers.Counters(ChunkQueueKind::Lighting).backoffs > lightingSettled &&
               patch.workers.Counters(ChunkQueueKind::MeshCalculation).backoffs > meshSettled;
    }));

    // Counted over half a second once only waiting chunks are left: a worker
    // that spun would make thousands of passes.
    const auto lightingBefore = patch.workers.Counters(ChunkQueueKind::Lighting);
    const auto meshBefore = patch.workers.Counters(ChunkQueueKind::MeshCalculation);
    CountingWindow window(500ms);
    window.SleepOut();
    const auto lightingAfter = patch.workers.Counters(ChunkQueueKind::Lighting);
    const auto meshAfter = patch.workers.Counters(ChunkQueueKind::MeshCalculation);
    window.Close();
    EXPECT_LE(lightingAfter.passes - lightingBefore.passes, window.Scaled(30));
    EXPECT_LE(meshAfter.passes - meshBefore.passes, window.Scaled(30));
    EXPECT_EQ(lightingAfter.itemsDone, lightingBefore.itemsDone);

    patch.workers.Stop();
    EXPECT_FALSE(patch.workers.Running());
    EXPECT_EQ(patch.threading.StartedThreadCount(), 0u);
}

TEST(ChunkWorkersThreadedTest, WithLightingDisabledTwoWorkersRun) {
    Patch patch;
    // The null lighting object is shared by every manager: put it back after.
    struct Restore {
        std::atomic<bool>& flag;
        ~Restore() { flag = false; }
    } restore{patch.manager.services.lighting->disableAllLighting};
    patch.manager.services.lighting->disableAllLighting = true;
    patch.workers.Start();
    EXPECT_EQ(patch.workers.lightingThread, nullptr);
    EXPECT_EQ(patch.threading.StartedThreadCount(), 2u);
    ASSERT_TRUE(WaitUntil([&] {
        for (const auto& chunk : patch.chunks) {
            if (!chunk->pipeline.MeshNeedsBuilt()) {
                return false;
            }
        }
        return true;
    }));
    EXPECT_TRUE(patch.manager.queues.chunksToLight.IsEmpty());
    EXPECT_EQ(patch.workers.Counters(ChunkQueueKind::Lighting).itemsProcessed, 0u);
}

TEST(ChunkWorkersThreadedTest, QuitStopsTheWorkersMidWork) {
    Engine::LogCapture capture;
    Patch patch;
    patch.workers.Start();
    patch.threading.OnApplicationQuit();
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Info, "Abort running Threads: 3"));
    for (const auto& thread : {patch.workers.terrainGenerationThread, patch.workers.lightingThread,
                               patch.workers.chunkCalculationThread}) {
        ASSERT_NE(thread, nullptr);
        EXPECT_TRUE(thread->HasEnded()) << thread->Name();
    }
}

}  // namespace
