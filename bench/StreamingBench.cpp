#include <benchmark/benchmark.h>

#include <stop_token>
#include <vector>

#include "world/Chunk.h"
#include "world/ChunkManager.h"
#include "world/ChunkWorkers.h"
#include "world/Threading.h"
#include "world/WorldStreaming.h"

namespace {

using Delvemark::ChunkManager;
using Delvemark::ChunkManagerSettings;
using Delvemark::ChunkWorkers;
using Delvemark::Index;
using Delvemark::PlayerPose;
using Delvemark::WorldStreaming;

// One expansion sweep at view distance 8 over a world whose chunks in reach
// all exist: the steady cost the scan adds while the player stands still.
void BM_ExpansionSweepSteady(benchmark::State& state) {
    BrennixFramework::Threading threading;
    ChunkManagerSettings settings;
    settings.maxSpawnRange = 8;
    ChunkManager manager(settings);
    manager.Start();
    ChunkWorkers workers(manager, threading);
    double now = 0.0;
    WorldStreaming streaming(manager, workers, threading, {.groundLevelChunkY = 2},
                             [&now] { return now; });
    streaming.GenerateStartingArea(Index(0, 0, 0), Index(0, 0, 0), 1.0);
    PlayerPose pose;
    pose.position = {8.0f, 40.0f, 8.0f};
    streaming.Update(&pose, 1.0);
    std::stop_source stop;
    // Ask for everything in reach and make it.
    for (int i = 0; i < 4; i++) {
        streaming.ExpandWorldSweep(stop.get_token());
        while (!streaming.SpawnChunksIntoWorldStep(1e9)) {
        }
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(streaming.ExpandWorldSweep(stop.get_token()));
    }
    state.counters["chunks"] = static_cast<double>(manager.ChunkCount());
    streaming.Reset();
}
BENCHMARK(BM_ExpansionSweepSteady)->Unit(benchmark::kMicrosecond);

// The first sweep of a new world: every chunk in reach is asked for.
void BM_ExpansionSweepFirst(benchmark::State& state) {
    BrennixFramework::Threading threading;
    ChunkManagerSettings settings;
    settings.maxSpawnRange = 8;
    ChunkManager manager(settings);
    manager.Start();
    ChunkWorkers workers(manager, threading);
    double now = 0.0;
    WorldStreaming streaming(manager, workers, threading, {.groundLevelChunkY = 2},
                             [&now] { return now; });
    PlayerPose pose;
    pose.position = {8.0f, 40.0f, 8.0f};
    std::stop_source stop;
    for (auto _ : state) {
        state.PauseTiming();
        streaming.Reset();
        streaming.GenerateStartingArea(Index(0, 0, 0), Index(0, 0, 0), 1.0);
        streaming.Update(&pose, 1.0);
        state.ResumeTiming();
        benchmark::DoNotOptimize(streaming.ExpandWorldSweep(stop.get_token()));
    }
    state.counters["requests"] = static_cast<double>(streaming.PendingChunkRequests());
}
BENCHMARK(BM_ExpansionSweepFirst)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
