/*
 * Runs a background saver against real files in a temporary folder, with region records and a
 * key-value store as its input. Each job carries a pointer to the live region data and a snapshot
 * of the store, so the region data has to outlive the saver; here it is declared first and thus
 * destroyed last. Flush is called before results are judged, and the outcome is then read from the
 * saver's counters, the captured log and the files. Versions are checked through freshly opened
 * objects, so the values come from disk and not from memory.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "TempDataFolder.h"
#include "UniformRecord.h"
#include "engine/Log.h"
#include "persistence/BackgroundSaver.h"
#include "persistence/ChunkRecord.h"
#include "persistence/RegionData.h"
#include "persistence/SavePaths.h"
#include "persistence/Saving.h"

namespace {

using namespace Delvemark;

// The main thread files records and hands saves over while the writer writes
// them and the generation worker reads regions: nothing races, and once the
// writer is done the disk holds the last version of everything.
TEST(BackgroundSaverThreadedTest, SavesAreWrittenWhileTheWorldGoesOn) {
    TempDataFolder folder;
    constexpr int Regions = 4;
    constexpr int Chunks = 6;
    {
        // These records sit in regions with z = 5, apart from the z = 0 regions rewritten below.
        // The reading thread thus has something to find from its first pass, whatever the writer
        // has done so far.
        RegionData first;
        first.dataFolder = folder.path;
        first.saveFileNumber = 0;
        for (int r = 0; r < Regions; r++) {
            first.StoreRecord(Index(r, 0, 5), Index(0, 0, 0), UniformRecord(Index(0, 0, 0), 2));
        }
        ASSERT_TRUE(first.SaveRegions());
    }
    RegionData regions;
    regions.dataFolder = folder.path;
    regions.saveFileNumber = 0;
    Saving store(folder.path);
    store.SetSaveFileNumber(0);
    BackgroundSaver saver;

    std::atomic<bool> done{false};
    std::atomic<int> found{0};
    std::thread generation([&] {
        std::vector<int32_t> record;
        while (!done.load()) {
            for (int r = 0; r < Regions; r++) {
                found += regions.CopyRecord(Index(r, 0, 5), Index(0, 0, 0), record) ? 1 : 0;
            }
        }
    });
    // Versions 1 to 40 map to the values 2 to 41, all different, so a record left over from
    // version 39 would hold 40 where 41 is expected.
    constexpr int Versions = 40;
    for (int version = 1; version <= Versions; version++) {
        for (int r = 0; r < Regions; r++) {
            for (int c = 1; c <= Chunks; c++) {
                regions.StoreRecord(Index(r, 0, 0), Index(c, 0, 0),
                                    UniformRecord(Index(c, 0, 0), version % 80 + 1));
            }
        }
        store.SetInt("version", version);
        saver.Hand({0, &regions, store.TakeSnapshot()});
    }
    saver.Flush();
    done.store(true);
    // The join comes before the first ASSERT that follows the thread's start: a failed ASSERT
    // returns from the test, and destroying a joinable std::thread ends the process.
    generation.join();
    // Only some job has to be written, not 40 of them; what counts is that the last version is on
    // disk.
    EXPECT_GT(saver.JobsWritten(), 0u);
    EXPECT_EQ(saver.JobsFailed(), 0u);
    EXPECT_GT(found.load(), 0);

    Saving reread(folder.path);
    reread.SetSaveFileNumber(0);
    EXPECT_EQ(reread.GetInt("version"), Versions);
    RegionData reopened;
    reopened.dataFolder = folder.path;
    reopened.saveFileNumber = 0;
    std::vector<int32_t> record;
    for (int r = 0; r < Regions; r++) {
        for (int c = 1; c <= Chunks; c++) {
            ASSERT_TRUE(reopened.CopyRecord(Index(r, 0, 0), Index(c, 0, 0), record));
            EXPECT_EQ(record, UniformRecord(Index(c, 0, 0), Versions % 80 + 1));
        }
    }
    saver.Stop();
    EXPECT_FALSE(saver.Running());
}

// Saves that fail say so once, write no store that would refer to regions
// not on disk, and say so again once they work.
TEST(BackgroundSaverThreadedTest, FailingSavesAreReportedOnceAndKeepTheOldStore) {
    TempDataFolder folder;
    const SlotPaths paths = SlotPaths::For(folder.path, 0);
    RegionData regions;
    regions.dataFolder = folder.path;
    regions.saveFileNumber = 0;
    Saving store(folder.path);
    store.SetSaveFileNumber(0);
    store.SetInt("version", 1);
    ASSERT_TRUE(store.Save());
    const std::string before = ReadWholeFile(paths.saveFile);
    // The world's folder is a file: no region file can be written.
    WriteWholeFile(paths.worldFolder, "not a folder");

    Engine::LogCapture capture;
    BackgroundSaver saver;
    // Flushing after each hand-over settles one job before the next, so three versions give
    // exactly three failures, yet the log may hold the message just once.
    for (int version = 2; version <= 4; version++) {
        regions.StoreRecord(Index(0, 0, 0), Index(1, 0, 1), UniformRecord(Index(1, 0, 1), version));
        store.SetInt("version", version);
        saver.Hand({0, &regions, store.TakeSnapshot()});
        saver.Flush();
    }
    EXPECT_EQ(saver.JobsFailed(), 3u);
    EXPECT_EQ(capture.CountContaining("Could not save world 0: "), 1u);
    EXPECT_NE(saver.LastFailure().find(paths.worldFolder.string()), std::string::npos);
    EXPECT_EQ(ReadWholeFile(paths.saveFile), before);

    std::filesystem::remove(paths.worldFolder);
    // Nothing was stored or set since the last failure, so this snapshot still carries version 4
    // from the loop.
    saver.Hand({0, &regions, store.TakeSnapshot()});
    saver.Flush();
    EXPECT_EQ(saver.JobsWritten(), 1u);
    EXPECT_TRUE(capture.Contains("Saved world 0 again"));
    Saving reread(folder.path);
    reread.SetSaveFileNumber(0);
    EXPECT_EQ(reread.GetInt("version"), 4);
}

}  // namespace
