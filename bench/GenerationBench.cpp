// Full world generation speed on one core: terrain, carvers, ores, trees,
// plants and structures of one 16 x 32 x 16 chunk, for chunks of the surface
// row (sea level, decorated) and of the bottom row (where tunnels start).
// Chunks are generated as streaming would: column after column, so about half
// of each chunk's neighbours exist. Reports the median and the 99th
// percentile of the time per chunk, and the carvers' hot path per chunk.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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
    state.counters["carved_cells"] = static_cast<double>(counters.carvedCells) / chunks;
    state.counters["ground_rescans"] = static_cast<double>(counters.groundRescans) / chunks;
    state.counters["chunk_lookups"] = static_cast<double>(counters.chunkLookups) / chunks;
    state.counters["pending_writes"] = static_cast<double>(counters.strayWrites) / chunks;
}

void BM_FullGenerationSurfaceChunk(benchmark::State& state) {
    GenerateRow(state, 2);
}
void BM_FullGenerationBottomChunk(benchmark::State& state) {
    GenerateRow(state, 0);
}

BENCHMARK(BM_FullGenerationSurfaceChunk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullGenerationBottomChunk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
