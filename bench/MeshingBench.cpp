// Mesh and light passes on typical terrain: a 3 x 3 block of 16 x 32 x 16
// chunks with rolling grass hills, ore in the stone, a pond, flowers and a
// tree, meshed and lit as the workers and an edit on the main thread do it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <mutex>

#include "../tests/support/TinyWorld.h"
#include "engine/Log.h"

namespace {

using Delvemark::BlockType;
using Delvemark::Chunk;
using Delvemark::ChunkMeshCreator;
using Delvemark::Index;
using DelvemarkTests::TinyWorld;

int32_t SurfaceHeight(int32_t worldX, int32_t worldZ) {
    const double x = worldX;
    const double z = worldZ;
    return 12 +
           static_cast<int32_t>(std::lround(3.0 * std::sin(x * 0.31) + 2.0 * std::cos(z * 0.23) +
                                            std::sin((x + z) * 0.11)));
}

BlockType TerrainAt(int32_t worldX, int32_t y, int32_t worldZ) {
    const int32_t surface = SurfaceHeight(worldX, worldZ);
    // Unsigned, so the products wrap instead of overflowing.
    const uint32_t hash = static_cast<uint32_t>(worldX) * 73856093u ^
                          static_cast<uint32_t>(y) * 19349663u ^
                          static_cast<uint32_t>(worldZ) * 83492791u;
    if (y < surface - 3) {
        return hash % 97 == 0 ? BlockType::Coal : BlockType::Stone;
    }
    if (y < surface) {
        return BlockType::Dirt;
    }
    if (y == surface) {
        return surface < 11 ? BlockType::Sand : BlockType::Grass;
    }
    if (y <= 11 && surface < 11) {
        return BlockType::Water;
    }
    if (y == surface + 1 && hash % 23 == 0) {
        return BlockType::Poppy;
    }
    // One tree per chunk: a trunk and a cube of leaves.
    const int32_t localX = ((worldX % 16) + 16) % 16;
    const int32_t localZ = ((worldZ % 16) + 16) % 16;
    const int32_t treeBase = SurfaceHeight(worldX - localX + 8, worldZ - localZ + 8);
    if (treeBase >= 11) {
        if (localX == 8 && localZ == 8 && y > surface && y <= treeBase + 4) {
            return BlockType::OakWood;
        }
        if (std::abs(localX - 8) <= 2 && std::abs(localZ - 8) <= 2 && y >= treeBase + 3 &&
            y <= treeBase + 6) {
            return BlockType::OakLeaves;
        }
    }
    return BlockType::Air;
}

struct TerrainWorld {
    TinyWorld world{16, 32, 2};
    std::vector<std::shared_ptr<Chunk>> chunks;
    std::shared_ptr<Chunk> centre;

    TerrainWorld() {
        Engine::Log::SetConsoleEnabled(false);
        for (int32_t cx = -1; cx <= 1; cx++) {
            for (int32_t cz = -1; cz <= 1; cz++) {
                auto chunk = world.MakeChunk(
                    Index(cx + 5, 0, cz + 5), [cx, cz](int32_t x, int32_t y, int32_t z) {
                        return TerrainAt((cx + 5) * 16 + x, y, (cz + 5) * 16 + z);
                    });
                chunks.push_back(chunk);
                if (cx == 0 && cz == 0) {
                    centre = chunk;
                }
            }
        }
        for (auto& chunk : chunks) {
            world.lighting.CalculateLight(*chunk, false);
        }
    }
};

// One section per iteration: Arg 0 the lower (ground) section, 1 the upper (sky and treetops).
void BM_SectionMesh(benchmark::State& state) {
    TerrainWorld terrain;
    ChunkMeshCreator creator(static_cast<int32_t>(state.range(0)), nullptr, *terrain.world.manager,
                             terrain.world.Services());
    creator.chunk = terrain.centre.get();
    for (auto _ : state) {
        creator.CalculateMesh();
        benchmark::DoNotOptimize(creator.Vertices().data());
    }
    state.counters["vertices"] = static_cast<double>(creator.Vertices().size());
}
BENCHMARK(BM_SectionMesh)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A pooled builder's whole round on the worker and the main thread: both
// sections calculated, handed over and the builder left idle, as the pool
// lends it out again and again. idleBytes is what it keeps between rounds.
void BM_PooledBuilderRound(benchmark::State& state) {
    TerrainWorld terrain;
    Delvemark::ChunkMeshBuilder builder(*terrain.world.manager, false, terrain.world.Services());
    {
        std::lock_guard<std::recursive_mutex> lock(Delvemark::ChunkManager::ChunkBuilderThreadLock);
        builder.Initialise(*terrain.centre, false);
    }
    for (auto _ : state) {
        builder.PrimeInstantBuild(-1);
        if (!builder.CalculateMesh() || !builder.BuildMesh()) {
            state.SkipWithError("the round failed");
            break;
        }
    }
    state.counters["idleBytes"] = static_cast<double>(builder.ScratchBytes());
    terrain.centre->ClearMeshBuilderData();  // before the builder goes
}
BENCHMARK(BM_PooledBuilderRound)->Unit(benchmark::kMicrosecond);

void BM_LightPass(benchmark::State& state) {
    TerrainWorld terrain;
    for (auto _ : state) {
        terrain.world.lighting.CalculateLight(*terrain.centre, false);
    }
}
BENCHMARK(BM_LightPass)->Unit(benchmark::kMicrosecond);

// The main thread's share of an edit at a chunk corner: the chunk and its two
// neighbours across the corner's faces re-light, re-mesh the touched sections
// and hand them to the engine meshes.
void BM_CornerEditWithInstantRebuilds(benchmark::State& state) {
    TerrainWorld terrain;
    Chunk& chunk = *terrain.centre;
    const int32_t y = SurfaceHeight(chunk.indexX, chunk.indexZ);
    const BlockType original = chunk.GetBlockTypeSimple(0, y, 0);
    bool dug = false;
    for (auto _ : state) {
        chunk.SetBlock(0, y, 0, dug ? original : BlockType::Air, true, true, true, false);
        dug = !dug;
    }
}
BENCHMARK(BM_CornerEditWithInstantRebuilds)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
