// Speed of the chunk's hot paths and the memory a loaded chunk costs, at the
// game's sizes (16 x 32 x 16).

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "content/BlockCatalogue.h"
#include "engine/Log.h"
#include "world/BlockDatabase.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"

// Heap bytes in use, for the bytes-per-chunk figure.
static std::atomic<int64_t> heapInUse{0};

// Replaces the global allocator for the whole program. malloc(0) may return null, which would pass
// for a failure below, so an empty request asks for one byte.
void* operator new(size_t size) {
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (memory == nullptr)
        throw std::bad_alloc();
    // Counts what the block really occupies, not the size asked for: delete may have only the
    // pointer, and the same question there gives the same number, so the sum balances. Relaxed
    // order is enough for a plain total that guards no other memory.
    heapInUse.fetch_add(static_cast<int64_t>(malloc_usable_size(memory)),
                        std::memory_order_relaxed);
    return memory;
}
void* operator new[](size_t size) {
    // Forwards, so that an array is counted once, by the single-object form; the array deletes do
    // the same.
    return operator new(size);
}
void operator delete(void* memory) noexcept {
    if (memory == nullptr)
        return;
    // Has to come before the free, since a freed block's size can no longer be asked for.
    heapInUse.fetch_sub(static_cast<int64_t>(malloc_usable_size(memory)),
                        std::memory_order_relaxed);
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    operator delete(memory);
}
void operator delete(void* memory, size_t) noexcept {
    operator delete(memory);
}
void operator delete[](void* memory, size_t) noexcept {
    operator delete(memory);
}

namespace Delvemark {
namespace {

// Stone up to world row 40, air above.
class BenchTerrain : public TerrainGeneration {
public:
    void GenerateTerrain(Chunk& chunk) override {
        for (int32_t y = 0; y < chunk.Height(); y++) {
            // indexY turns the local row into a world row: in a chunk that starts at 32, rows 0 to
            // 8 are stone and row 9 (world row 41) is the first air.
            const BlockType type = chunk.indexY + y <= 40 ? BlockType::Stone : BlockType::Air;
            for (int32_t z = 0; z < chunk.Width(); z++) {
                for (int32_t x = 0; x < chunk.Width(); x++) {
                    chunk.SetBlockRaw(x, y, z, type, false);
                }
            }
        }
    }
    void CalculateBiomes(Chunk&) override {}
    int32_t SeaLevel() const override { return 48; }
    int32_t MaxTerrainHeight() const override { return 64; }
};

// A small world of its own for each benchmark. The database is filled and started before the
// manager, which reaches the terrain through a plain pointer, so the terrain must outlive it.
struct World {
    World() {
        Engine::Log::SetConsoleEnabled(false);
        FillBlockDatabase(database);
        database.Start();
        ChunkServices services;
        services.terrain = &terrain;
        manager = std::make_unique<ChunkManager>(ChunkManagerSettings{}, services);
        manager->Start();
    }
    ~World() {
        // The manager goes while the terrain and the database still exist; the global pointer is
        // then cleared, so that it cannot outlast the database.
        manager.reset();
        BlockDatabase::Instance = nullptr;
    }
    std::shared_ptr<Chunk> Generated(int32_t x, int32_t y, int32_t z) {
        std::shared_ptr<Chunk> chunk = manager->SpawnChunk(Index(0, 0, 0), Index(x, y, z), 0);
        manager->GenerateChunkTerrain(*chunk, 0);
        return chunk;
    }
    BlockDatabase database;
    BenchTerrain terrain;
    std::unique_ptr<ChunkManager> manager;
};

void InChunkRead(benchmark::State& state) {
    World world;
    std::shared_ptr<Chunk> chunk = world.Generated(1, 1, 1);
    const int32_t n = chunk->BlockCount();
    int32_t raw = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(chunk->GetBlockTypeSimple(raw));
        raw = raw + 1 == n ? 0 : raw + 1;
    }
}
BENCHMARK(InChunkRead);

void InChunkWrite(benchmark::State& state) {
    World world;
    std::shared_ptr<Chunk> chunk = world.Generated(1, 1, 1);
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    for (auto _ : state) {
        chunk->SetBlockRaw(x, y, z, BlockType::Dirt, true);
        // Steps x fastest, then z, then y, and starts over after 16 x 16 x 32 = 8,192 writes.
        if (++x == 16) {
            x = 0;
            if (++z == 16) {
                z = 0;
                y = y + 1 == 32 ? 0 : y + 1;
            }
        }
    }
    benchmark::DoNotOptimize(chunk->GetBlockTypeSimple(0));
}
BENCHMARK(InChunkWrite);

void CrossBorderRead(benchmark::State& state) {
    World world;
    std::shared_ptr<Chunk> chunk = world.Generated(1, 1, 1);
    std::shared_ptr<Chunk> left = world.Generated(0, 1, 1);
    int32_t y = 0;
    for (auto _ : state) {
        // x = -1 is one block outside, in the chunk that `left` holds, so the read has to leave
        // its own chunk. The mask wraps y from 31 to 0.
        benchmark::DoNotOptimize(chunk->GetBlockType(-1, y, 3));
        y = (y + 1) & 31;
    }
}
BENCHMARK(CrossBorderRead);

// The neighbour check every worker makes before lighting or meshing a
// chunk: its four side neighbours, from one and from two threads at once.
void SideNeighbourCheck(benchmark::State& state) {
    static std::unique_ptr<World> world;
    static std::shared_ptr<Chunk> centre;
    // Thread 0 alone builds the shared world. The library holds the threads at the start of the
    // loop until all have arrived, so none reads `centre` before it is set, and again at the end,
    // so the teardown below meets no reader.
    if (state.thread_index() == 0) {
        world = std::make_unique<World>();
        for (int32_t x = 0; x < 3; x++) {
            for (int32_t z = 0; z < 3; z++) {
                world->manager->SpawnChunk(Index(0, 0, 0), Index(x, 1, z), 0);
            }
        }
        centre = world->manager->GetChunk(Index(0, 0, 0), Index(1, 1, 1));
    }
    for (auto _ : state) {
        for (Direction side :
             {Direction::Left, Direction::Right, Direction::Back, Direction::Front}) {
            benchmark::DoNotOptimize(centre->GetNeighbourChunk(side));
        }
    }
    if (state.thread_index() == 0) {
        centre.reset();
        world.reset();
    }
}
BENCHMARK(SideNeighbourCheck)->Threads(1)->Threads(2);

void FullSetBlock(benchmark::State& state) {
    World world;
    std::shared_ptr<Chunk> chunk = world.Generated(1, 1, 1);
    int32_t i = 0;
    for (auto _ : state) {
        // Covers an 8 x 8 patch at x and z 1 to 8, off the chunk's border. Bit 6 switches the type
        // after each full pass: i = 0 to 63 puts stone, 64 to 127 dirt, so a write does not repeat
        // the type already there.
        const int32_t x = 1 + (i & 7);
        const int32_t z = 1 + ((i >> 3) & 7);
        chunk->SetBlock(x, 12, z, (i & 64) ? BlockType::Dirt : BlockType::Stone, true, false, true,
                        false);
        i += 1;
    }
}
BENCHMARK(FullSetBlock)->Unit(benchmark::kMicrosecond);

void CalculateHeightMap(benchmark::State& state) {
    World world;
    std::shared_ptr<Chunk> chunk = world.Generated(1, 1, 1);
    std::shared_ptr<HeightMapData> heights =
        world.manager->GetHeightMap(chunk->regionIndex, chunk->chunkIndex);
    for (auto _ : state) {
        for (int32_t z = 0; z < 16; z++) {
            for (int32_t x = 0; x < 16; x++) {
                heights->Set(x, z, 0);  // forget, so that every column is searched
            }
        }
        chunk->CalculateHeightMap();
    }
}
BENCHMARK(CalculateHeightMap)->Unit(benchmark::kMicrosecond);

void BytesPerLoadedChunk(benchmark::State& state) {
    World world;
    constexpr int32_t Side = 8;
    for (auto _ : state) {
        state.PauseTiming();
        // The reset comes before the baseline: memory given back after it would be subtracted from
        // this round's figure.
        world.manager->ResetChunkData();
        const int64_t before = heapInUse.load();
        state.ResumeTiming();
        std::vector<std::shared_ptr<Chunk>> chunks;
        for (int32_t z = 0; z < Side; z++) {
            for (int32_t x = 0; x < Side; x++) {
                for (int32_t y = 0; y < 2; y++) {
                    chunks.push_back(world.Generated(x, y, z));
                }
            }
        }
        state.PauseTiming();
        world.manager->queues.emptyChunks.Clear();
        world.manager->queues.chunksToLight.Clear();
        // Spreads all that was allocated since the baseline, the vector's own buffer included,
        // over 8 x 8 x 2 = 128 chunks. Each round overwrites the counters, so the last round's
        // figures are the ones reported.
        const double bytes =
            static_cast<double>(heapInUse.load() - before) / static_cast<double>(chunks.size());
        state.counters["bytes_per_chunk"] = bytes;
        state.counters["bytes_per_block"] = bytes / (16.0 * 32.0 * 16.0);
        state.counters["own_bytes_per_chunk"] = static_cast<double>(chunks[0]->MemoryUsage());
        chunks.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BytesPerLoadedChunk)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Delvemark

BENCHMARK_MAIN();
