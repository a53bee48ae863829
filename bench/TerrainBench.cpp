// World generation speed: one biome request for a chunk (the chunk plus its
// smoothing border, through the whole layer stack) and one terrain pass over a
// 16 x 32 x 16 chunk at the surface, on one core.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "content/BiomeLayerStack.h"
#include "engine/Log.h"
#include "generation/Biome.h"
#include "generation/GenerationContext.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"

namespace {

using namespace Delvemark;

constexpr int32_t ChunkWidth = 16;
constexpr int32_t ChunkHeight = 32;

std::unique_ptr<Generators::GenerationContext> MakeContext() {
    auto context = std::make_unique<Generators::GenerationContext>(WorldSeed(1234), WorldSettings{},
                                                                   ChunkWidth, ChunkHeight);
    Content::ConfigureWorldGeneration(context->biomeManager);
    if (!context->Initialise()) {
        std::abort();
    }
    return context;
}

void BM_BiomeRequestForOneChunk(benchmark::State& state) {
    auto context = MakeContext();
    Biomes::BiomeMap& map = context->biomeManager.biomeMap;
    std::vector<Biomes::Biome*> biomes;
    std::vector<int32_t> heights;
    const int32_t border = context->settings.smoothingSize;
    const int32_t area = ChunkWidth + 2 * border;
    int32_t chunk = 0;
    const auto request = [&] {
        const int32_t x = (chunk % 64) * ChunkWidth - border;
        const int32_t z = (chunk / 64 % 64) * ChunkWidth - border;
        map.GetBiomesForGeneration(biomes, heights, x, z, area, area);
        chunk++;
    };
    for (int i = 0; i < 4096; i++) {
        request();  // warm the pool at every position used below
    }
    chunk = 0;
    const int64_t arraysBefore = context->biomeManager.intCache.ArraysCreated();
    for (auto _ : state) {
        request();
        benchmark::DoNotOptimize(biomes.data());
    }
    state.counters["arrays_created_when_warm"] =
        static_cast<double>(context->biomeManager.intCache.ArraysCreated() - arraysBefore);
}
BENCHMARK(BM_BiomeRequestForOneChunk)->Unit(benchmark::kMicrosecond);

// Terrain only (no carvers or decorations yet) for chunks of the chunk row
// that holds the surface, each emptied again between runs outside the timing.
void BM_TerrainPassOneChunk(benchmark::State& state) {
    auto context = MakeContext();
    ChunkServices services;
    services.terrain = &context->terrain;
    services.threadedRandom = &context->threadedRandom;
    ChunkManagerSettings grid;
    grid.chunkWidth = ChunkWidth;
    grid.chunkHeight = ChunkHeight;
    ChunkManager manager(grid, services);
    std::vector<std::shared_ptr<Chunk>> chunks;
    for (int32_t x = 0; x < 8; x++) {
        for (int32_t z = 0; z < 8; z++) {
            chunks.push_back(manager.SpawnChunk(Index(0, 0, 0), Index(x, 2, z), 0));
        }
    }
    for (const auto& chunk : chunks) {
        context->terrain.GenerateTerrain(*chunk);  // warm
    }
    size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Chunk& chunk = *chunks[next++ % chunks.size()];
        for (int32_t i = 0; i < chunk.BlockCount(); i++) {
            chunk.SetBlockRawNoLight(i, BlockType::Uncalculated);
        }
        state.ResumeTiming();
        context->terrain.GenerateTerrain(chunk);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TerrainPassOneChunk)->Unit(benchmark::kMicrosecond);

// The part of the pass that every chunk of a column repeats: biomes, heights
// and smoothing.
void BM_ColumnPreparation(benchmark::State& state) {
    auto context = MakeContext();
    int32_t chunk = 0;
    for (auto _ : state) {
        context->terrain.PrepareColumns((chunk % 64) * ChunkWidth, (chunk / 64 % 64) * ChunkWidth);
        chunk++;
    }
}
BENCHMARK(BM_ColumnPreparation)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    Engine::Log::SetConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
