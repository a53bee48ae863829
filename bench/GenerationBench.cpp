// Full world generation speed on one core: terrain, carvers, ores, trees,
// plants and structures of one 16 x 32 x 16 chunk, for chunks of the surface
// row (sea level, decorated) and of the bottom row (where tunnels start).
// Chunks are generated as streaming would: column after column, so about half
// of each chunk's neighbours exist. Reports the median and the 99th
// percentile of the time per chunk, the cells planned for carving per chunk,
// and how many chunks' terrain (natural chunks) and decorations (feature
// lists) had to be worked out per chunk, neighbours that were never
// generated included. The streamed walk also reports what each of the
// generator's caches holds at its end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>
#include <vector>

#include "content/GeneratedWorld.h"
#include "engine/Log.h"

namespace {

using namespace Delvemark;
using Content::GeneratedWorld;

void ReportPercentiles(benchmark::State& state, std::vector<double>& milliseconds) {
    if (milliseconds.empty()) {
        return;
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    const auto at = [&](double share) {
        const size_t index =
            std::min(milliseconds.size() - 1,
                     static_cast<size_t>(share * static_cast<double>(milliseconds.size())));
        return milliseconds[index];
    };
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
}

// Generates chunk row `row` of column after column (rows below it first,
// untimed, as they would exist under a player at the surface).
void GenerateRow(benchmark::State& state, int32_t row) {
    Engine::Log::SetConsoleEnabled(false);
    // Seed 7 from chunk (-70, 25): forest, plains, jungle, rivers and some sea.
    GeneratedWorld world({7});
    if (!world.IsReady()) {
        state.SkipWithError("the world cannot generate");
        return;
    }
    std::vector<double> milliseconds;
    Generators::CarveCounters counters;
    int32_t column = 0;
    for (auto _ : state) {
        const int32_t x = -70 + column % 48;
        const int32_t z = 25 + column / 48;
        column++;
        state.PauseTiming();
        for (int32_t below = 0; below < row; below++) {
            world.Generate(x, below, z);
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        world.Generate(x, row, z);
        const auto end = std::chrono::steady_clock::now();
        milliseconds.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        counters += world.generator->lastChunk;
    }
    ReportPercentiles(state, milliseconds);
    const double chunks = static_cast<double>(std::max<size_t>(milliseconds.size(), 1));
    state.counters["planned_cells"] = static_cast<double>(counters.carvedCells) / chunks;
    state.counters["naturals"] = static_cast<double>(world.generator->naturalsMade) / chunks;
    state.counters["feature_lists"] =
        static_cast<double>(world.generator->featureListsMade) / chunks;
}

// As a player walks: the 17 x 17 columns around the start are there (made
// untimed), then the front moves one column along x at a time and each of
// its chunks (columns top down) is timed, so a chunk's neighbours behind it
// exist and those ahead do not, as in a walk at view distance 8.
void BM_FullGenerationStreamed(benchmark::State& state) {
    Engine::Log::SetConsoleEnabled(false);
    GeneratedWorld world({7});
    if (!world.IsReady()) {
        state.SkipWithError("the world cannot generate");
        return;
    }
    constexpr int32_t Half = 8;
    for (int32_t x = -Half; x <= Half; x++) {
        for (int32_t z = -Half; z <= Half; z++) {
            for (int32_t row = 3; row >= 0; row--) {
                world.Generate(x - 70, row, z + 25);
            }
        }
    }
    std::vector<double> milliseconds;
    int64_t chunk = 0;
    for (auto _ : state) {
        const int64_t column = chunk / 4;
        const int32_t row = 3 - static_cast<int32_t>(chunk % 4);
        const auto x = static_cast<int32_t>(Half + 1 + column / (2 * Half + 1));
        const auto z = static_cast<int32_t>(column % (2 * Half + 1)) - Half;
        chunk++;
        const auto start = std::chrono::steady_clock::now();
        world.Generate(x - 70, row, z + 25);
        const auto end = std::chrono::steady_clock::now();
        milliseconds.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    ReportPercentiles(state, milliseconds);
    const double chunks =
        static_cast<double>(std::max<int64_t>(world.generator->chunksGenerated, 1));
    state.counters["naturals"] = static_cast<double>(world.generator->naturalsMade) / chunks;
    state.counters["feature_lists"] =
        static_cast<double>(world.generator->featureListsMade) / chunks;
    state.counters["plans"] = static_cast<double>(world.generator->carvePlans.PlansMade()) / chunks;
    // What the caches hold at the end, in MiB.
    const Generators::FeatureGenerator::CacheSizes sizes = world.generator->KeptBytes();
    const auto mebibytes = [](size_t bytes) {
        return static_cast<double>(bytes) / (1024.0 * 1024.0);
    };
    state.counters["cache_MiB"] = mebibytes(sizes.Total());
    state.counters["features_MiB"] = mebibytes(sizes.featureLists);
    state.counters["naturals_MiB"] = mebibytes(sizes.naturals);
    state.counters["plans_MiB"] = mebibytes(sizes.carvePlans);
    state.counters["columns_MiB"] = mebibytes(sizes.terrainColumns);
}

void BM_FullGenerationSurfaceChunk(benchmark::State& state) {
    GenerateRow(state, 2);
}
void BM_FullGenerationBottomChunk(benchmark::State& state) {
    GenerateRow(state, 0);
}

BENCHMARK(BM_FullGenerationStreamed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullGenerationSurfaceChunk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullGenerationBottomChunk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
