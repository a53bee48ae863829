/*
 * Puts one RegionData under two threads at once, then checks that no record was lost or mixed up.
 * In the first test a worker copies records out of regions that start on disk while the main
 * thread replaces one record per region and writes the files. In the second a worker loads chunks
 * through SaveLoadChunks while the main thread saves other chunks of the same region. Both join
 * the worker before comparing counts, and the expected numbers do not depend on how the threads
 * interleave.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "TempDataFolder.h"
#include "UniformRecord.h"
#include "content/BlockCatalogue.h"
#include "engine/Log.h"
#include "persistence/ChunkRecord.h"
#include "persistence/RegionData.h"
#include "persistence/SaveLoadChunks.h"
#include "world/BlockDatabase.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"

namespace {

using namespace Delvemark;

// The generation worker reads regions lazily while the main thread files
// records and writes the region files: no record may be lost and the two
// threads may not race on the maps.
TEST(RegionDataThreadedTest, TheWorkerLoadsWhileTheMainThreadSaves) {
    TempDataFolder folder;
    constexpr int Regions = 6;
    constexpr int ChunksPerRegion = 8;
    {
        // A separate store writes the files and is gone before the threads start, so regionData
        // below begins with nothing in memory and has to get its records from disk.
        RegionData first;
        first.dataFolder = folder.path;
        first.saveFileNumber = 0;
        for (int r = 0; r < Regions; r++) {
            for (int c = 0; c < ChunksPerRegion; c++) {
                first.StoreRecord(Index(r, 0, 0), Index(c, 0, 0), UniformRecord(Index(c, 0, 0), 1));
            }
        }
        ASSERT_TRUE(first.SaveRegions());
    }

    RegionData regionData;
    regionData.dataFolder = folder.path;
    regionData.saveFileNumber = 0;
    std::atomic<int> found{0};
    std::thread worker([&] {
        std::vector<int32_t> record;
        for (int round = 0; round < 3; round++) {
            for (int r = 0; r < Regions; r++) {
                for (int c = 0; c < ChunksPerRegion; c++) {
                    if (regionData.CopyRecord(Index(r, 0, 0), Index(c, 0, 0), record)) {
                        found.fetch_add(1);
                    }
                }
            }
        }
    });
    // Meanwhile the main thread changes one chunk per region and saves.
    for (int r = 0; r < Regions; r++) {
        // The worker may not have touched this region yet when its record is replaced. The seven
        // other records must still reach the file, which the last loop checks by expecting 1
        // wherever c is not 0.
        regionData.StoreRecord(Index(r, 0, 0), Index(0, 0, 0), UniformRecord(Index(0, 0, 0), 6));
        ASSERT_TRUE(regionData.SaveRegions());
    }
    worker.join();
    // A record must stay readable while it is being replaced or saved: 3 rounds over 6 regions of
    // 8 chunks are 144 lookups, and a single miss fails the test.
    EXPECT_EQ(found.load(), 3 * Regions * ChunksPerRegion);

    RegionData reopened;
    reopened.dataFolder = folder.path;
    reopened.saveFileNumber = 0;
    std::vector<int32_t> record;
    for (int r = 0; r < Regions; r++) {
        for (int c = 0; c < ChunksPerRegion; c++) {
            ASSERT_TRUE(reopened.CopyRecord(Index(r, 0, 0), Index(c, 0, 0), record));
            EXPECT_EQ(record, UniformRecord(Index(c, 0, 0), c == 0 ? 6 : 1)) << r << " " << c;
        }
    }
}

// Chunks load on the generation worker while the main thread saves others of
// the same region: the loader's and the saver's scratch records and the maps
// are shared.
TEST(RegionDataThreadedTest, ChunksLoadWhileOthersAreSaved) {
    Engine::Log::SetConsoleEnabled(false);
    BlockDatabase database;
    FillBlockDatabase(database);
    database.Start();
    TempDataFolder folder;
    RegionData regionData;
    regionData.dataFolder = folder.path;
    regionData.saveFileNumber = 0;
    regionData.regionSize = 4;
    SaveLoadChunks saveLoad(regionData);
    ChunkManagerSettings settings;
    settings.chunkWidth = 4;
    settings.chunkHeight = 8;
    settings.regionSize = 4;
    ChunkServices services;
    services.storage = &saveLoad;
    ChunkManager manager(settings, services);
    manager.Start();

    constexpr int Chunks = 8;
    for (int c = 0; c < Chunks; c++) {
        // c % 4 and c / 4 spread the eight chunks over a region 4 columns wide: c = 5 lands at x
        // 1, z 1. The chunks to load sit at y 1 and those to save at y 0, so the threads share the
        // region but no chunk.
        regionData.StoreRecord(Index(0, 0, 0), Index(c % 4, 1, c / 4),
                               UniformRecord(Index(c % 4, 1, c / 4), 6));
    }
    std::vector<std::shared_ptr<Chunk>> loading;
    std::vector<std::shared_ptr<Chunk>> saving;
    for (int c = 0; c < Chunks; c++) {
        loading.push_back(manager.SpawnChunk(Index(0, 0, 0), Index(c % 4, 1, c / 4), 0));
        saving.push_back(manager.SpawnChunk(Index(0, 0, 0), Index(c % 4, 0, c / 4), 0));
    }
    std::atomic<int> loaded{0};
    std::thread worker([&] {
        for (const auto& chunk : loading) {
            if (saveLoad.Load(*chunk)) {
                loaded.fetch_add(1);
            }
        }
    });
    for (int round = 0; round < 5; round++) {
        for (const auto& chunk : saving) {
            saveLoad.Save(*chunk);
        }
    }
    worker.join();
    EXPECT_EQ(loaded.load(), Chunks);
    // Saving a chunk again replaces its record: the 40 saves add only 8 records to the 8 stored up
    // front, which makes 16.
    EXPECT_EQ(regionData.RecordCount(Index(0, 0, 0)), static_cast<size_t>(2 * Chunks));
    EXPECT_EQ(loading[3]->GetBlockTypeSimple(0), BlockType::Stone);
    // Instance is static but database is a local, so the pointer is cleared before the object
    // dies.
    BlockDatabase::Instance = nullptr;
}

}  // namespace
