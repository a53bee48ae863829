// Chunk records and region files: the cost of saving and loading the world.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include <fmt/format.h>

#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "framework/Random.h"
#include "persistence/ChunkRecord.h"
#include "persistence/RegionData.h"
#include "persistence/RegionFile.h"
#include "persistence/Saving.h"

namespace {

using namespace Delvemark;

// Measures chunk records and region files from the smallest step to the largest: encoding and
// decoding one record, writing, reading and decoding a full region, filing one changed chunk, and
// taking the store's snapshot. TypicalChunk makes repeatable cell data from a seed, and FillRegion
// encodes 2304 such chunks into a RegionData. Benchmarks that use files work in a RegionFolder,
// which is declared before the objects using it so that it is destroyed after them. Filling and
// the first save happen outside the timed loops.
constexpr int32_t Width = 16;
constexpr int32_t Height = 32;
// 16 x 32 x 16 gives 8192 cells, the length of both cell lists and the count handed to the
// decoder.
constexpr size_t Cells = Width * Height * Width;
constexpr int32_t RegionSize = 24;
constexpr int32_t ChunksPerColumn = 4;

// A chunk near the surface: stone with scattered ores and gravel below, dirt,
// grass on an uneven ground, a few plants and a tree, air above.
struct TypicalChunk {
    // Starts every cell at 1, and the cells above the ground that get no plant or trunk keep that
    // value.
    std::vector<int32_t> blocks = std::vector<int32_t>(Cells, 1);
    std::vector<int32_t> directions = std::vector<int32_t>(Cells, 0);

    explicit TypicalChunk(int32_t seed) {
        // The same seed gives the same chunk, which keeps runs comparable. Adding, removing or
        // reordering the draws below changes every chunk made after that point.
        BrennixFramework::Random random(seed);
        for (int32_t z = 0; z < Width; z++) {
            for (int32_t x = 0; x < Width; x++) {
                const int32_t ground = 14 + random.Next(4);
                for (int32_t y = 0; y <= ground; y++) {
                    // With ground at 14, row 14 gets 5, rows 12 and 13 get 4, and rows 0 to 11 get
                    // 6. Only the 6s can be replaced by a scattered type, and only they use up a
                    // draw for it.
                    int32_t type = y == ground ? 5 : (y > ground - 3 ? 4 : 6);
                    if (type == 6 && random.Next(40) == 0) {
                        type = 30 + random.Next(4);
                    }
                    // Cells run along x, then z, then y, so one step up is 256 entries: x 3, y 2,
                    // z 5 is 3 + 80 + 512 = 595.
                    blocks[static_cast<size_t>(x + z * Width + y * Width * Width)] = type;
                }
                if (random.Next(6) == 0) {
                    blocks[static_cast<size_t>(x + z * Width + (ground + 1) * Width * Width)] = 34;
                }
            }
        }
        // Runs after the columns are laid, so the trunk replaces a plant that landed on the same
        // cell. Its six cells are the only ones with a direction other than 0, which leaves the
        // directions as long stretches of zeros broken by single values.
        for (int32_t y = 18; y < 24; y++) {
            const size_t trunk = static_cast<size_t>(8 + 8 * Width + y * Width * Width);
            blocks[trunk] = 14;
            directions[trunk] = -3;
        }
    }
};

void BM_EncodeChunkRecord(benchmark::State& state) {
    const TypicalChunk chunk(1);
    // Kept outside the loop so that its storage can be reused from one iteration to the next.
    std::vector<int32_t> record;
    for (auto _ : state) {
        ChunkRecord::Encode(Index(1, 0, 1), chunk.blocks, chunk.directions, {}, record);
        benchmark::DoNotOptimize(record.data());
    }
    state.counters["ints"] = static_cast<double>(record.size());
}
BENCHMARK(BM_EncodeChunkRecord)->Unit(benchmark::kMicrosecond);

void BM_DecodeChunkRecord(benchmark::State& state) {
    const TypicalChunk chunk(1);
    std::vector<int32_t> record;
    ChunkRecord::Encode(Index(1, 0, 1), chunk.blocks, chunk.directions, {}, record);
    DecodedChunkRecord decoded;
    for (auto _ : state) {
        const auto failure = ChunkRecord::Decode(record, Cells, decoded);
        benchmark::DoNotOptimize(failure);
        benchmark::DoNotOptimize(decoded.blocks.data());
    }
}
BENCHMARK(BM_DecodeChunkRecord)->Unit(benchmark::kMicrosecond);

class RegionFolder {
public:
    // Creates the folder at once, and an existing one is no error. The name depends only on the
    // process id, so two of these must not be alive together.
    RegionFolder()
        : path(std::filesystem::temp_directory_path() /
               ("delvemark-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path);
    }
    ~RegionFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

// A region of 24 x 24 columns, four chunks high: 2304 records.
void FillRegion(RegionData& regionData) {
    std::vector<int32_t> record;
    int32_t seed = 0;
    for (int32_t z = 0; z < RegionSize; z++) {
        for (int32_t x = 0; x < RegionSize; x++) {
            for (int32_t y = 0; y < ChunksPerColumn; y++) {
                // Each chunk gets its own seed, 0 to 2303, so the region is not one record
                // repeated.
                const TypicalChunk chunk(seed++);
                ChunkRecord::Encode(Index(x, y, z), chunk.blocks, chunk.directions, {}, record);
                regionData.StoreRecord(Index(0, 0, 0), Index(x, y, z), record);
            }
        }
    }
}

void BM_WriteFullRegion(benchmark::State& state) {
    Engine::Log::SetConsoleEnabled(false);
    RegionFolder folder;
    RegionData regionData;
    regionData.dataFolder = folder.path;
    regionData.saveFileNumber = 0;
    FillRegion(regionData);
    for (auto _ : state) {
        benchmark::DoNotOptimize(regionData.SaveRegions());
    }
    // Read after the loop because file_size throws if the file is not there, and it is SaveRegions
    // that writes it.
    state.counters["bytes"] =
        static_cast<double>(std::filesystem::file_size(regionData.GetPath(Index(0, 0, 0))));
}
BENCHMARK(BM_WriteFullRegion)->Unit(benchmark::kMillisecond);

void BM_ReadFullRegion(benchmark::State& state) {
    Engine::Log::SetConsoleEnabled(false);
    RegionFolder folder;
    {
        // The scope ends the writer before timing begins, so the readers share no memory with it
        // and must get the records from the file.
        RegionData writer;
        writer.dataFolder = folder.path;
        writer.saveFileNumber = 0;
        FillRegion(writer);
        writer.SaveRegions();
    }
    for (auto _ : state) {
        // A new reader each time starts with no region loaded. Its construction and destruction
        // are therefore part of the measured time.
        RegionData reader;
        reader.dataFolder = folder.path;
        reader.saveFileNumber = 0;
        reader.LoadRegion(Index(0, 0, 0));
        benchmark::DoNotOptimize(reader.RecordCount(Index(0, 0, 0)));
    }
}
BENCHMARK(BM_ReadFullRegion)->Unit(benchmark::kMillisecond);

// The same region already in memory: the framing and copying alone.
void BM_DecodeFullRegionBytes(benchmark::State& state) {
    Engine::Log::SetConsoleEnabled(false);
    RegionFolder folder;
    RegionData regionData;
    regionData.dataFolder = folder.path;
    regionData.saveFileNumber = 0;
    FillRegion(regionData);
    regionData.SaveRegions();
    // The file is read once, untimed, and every iteration decodes the same bytes into an empty
    // RegionRecords.
    const auto bytes = Engine::FileSystem::ReadFile(regionData.GetPath(Index(0, 0, 0)));
    for (auto _ : state) {
        RegionRecords records;
        RegionFile::Decode(*bytes, records, "region");
        benchmark::DoNotOptimize(records.size());
    }
}
BENCHMARK(BM_DecodeFullRegionBytes)->Unit(benchmark::kMillisecond);

// What a periodic save costs the main thread per changed chunk: the record
// made from the chunk's cells and filed with its region (the writer thread
// does the rest).
void BM_FileChangedChunkForPeriodicSave(benchmark::State& state) {
    Engine::Log::SetConsoleEnabled(false);
    RegionFolder folder;
    RegionData regionData;
    regionData.dataFolder = folder.path;
    regionData.saveFileNumber = 0;
    const TypicalChunk chunk(1);
    std::vector<int32_t> record;
    int32_t next = 0;
    for (auto _ : state) {
        // Walks 24 x positions, then 4 heights, and starts again after 96 chunks: next = 50 gives
        // (2, 2, 0), and next = 96 is back at (0, 0, 0). The region so sees repeated saves of the
        // same chunks instead of ever new ones.
        const Index index(next % RegionSize, next / RegionSize % ChunksPerColumn, 0);
        next++;
        // The record is built in sequence: header, block runs, direction runs, herds. Each Finish
        // call closes the runs appended just before it, so these calls cannot be reordered.
        ChunkRecord::Begin(record, index);
        ChunkRecord::AppendRuns(record, Cells, [&](size_t i) { return chunk.blocks[i]; });
        ChunkRecord::FinishBlockRuns(record);
        ChunkRecord::AppendRuns(record, Cells, [&](size_t i) { return chunk.directions[i]; });
        ChunkRecord::FinishDirectionRuns(record);
        ChunkRecord::AppendHerds(record, {});
        regionData.StoreRecord(Index(0, 0, 0), index, record);
    }
}
BENCHMARK(BM_FileChangedChunkForPeriodicSave)->Unit(benchmark::kMicrosecond);

// The store's part of the hand-over: its whole text, for a store of a
// thousand keys (player, inventory, chests, furnaces).
void BM_TakeStoreSnapshot(benchmark::State& state) {
    Engine::Log::SetConsoleEnabled(false);
    RegionFolder folder;
    Saving saving(folder.path);
    saving.SetSaveFileNumber(0);
    // Each pass writes two keys, an int and a float, so the snapshot covers 2000 entries; i = 3
    // stores slot3 = 3 and f3 = 1.5. The differing prefixes keep the two sets from overwriting
    // each other.
    for (int i = 0; i < 1000; i++) {
        saving.SetInt(fmt::format("slot{}", i), i);
        saving.SetFloat(fmt::format("f{}", i), static_cast<float>(i) * 0.5f);
    }
    for (auto _ : state) {
        const SaveFileSnapshot snapshot = saving.TakeSnapshot();
        benchmark::DoNotOptimize(snapshot.text.data());
    }
}
BENCHMARK(BM_TakeStoreSnapshot)->Unit(benchmark::kMicrosecond);

}  // namespace

// Supplies main, so this file has to be linked as a program of its own. The BENCHMARK lines above
// register their functions during static initialisation, before main runs them.
BENCHMARK_MAIN();
