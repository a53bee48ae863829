#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>

#include "TempDataFolder.h"
#include "engine/Log.h"
#include "persistence/ChunkRecord.h"
#include "persistence/RegionData.h"
#include "persistence/RegionFile.h"

namespace {

using Delvemark::ChunkRecord;
using Delvemark::Index;
using Delvemark::RegionData;
using Delvemark::RegionFile;
using Delvemark::RegionRecords;
using Engine::LogCapture;
using Engine::LogLevel;

constexpr size_t Cells = 128;

std::vector<int32_t> AirRecord(const Index& chunk, int32_t blockType = 1) {
    std::vector<int32_t> record;
    ChunkRecord::Encode(chunk, std::vector<int32_t>(Cells, blockType),
                        std::vector<int32_t>(Cells, 0), {}, record);
    return record;
}

std::vector<uint8_t> FileOf(std::initializer_list<std::vector<int32_t>> records, int32_t count) {
    std::vector<uint8_t> bytes;
    RegionFile::AppendIntToByteList(count, bytes);
    for (const auto& record : records) {
        for (const int32_t value : record) {
            RegionFile::AppendIntToByteList(value, bytes);
        }
    }
    return bytes;
}

TEST(RegionFileTest, RegionFilesRoundTrip) {
    RegionRecords records;
    for (const Index& chunk : {Index(0, 0, 0), Index(23, 5, 1), Index(4, -2, 9)}) {
        records[chunk.ComputeHash()] = AirRecord(chunk, 6);
    }
    RegionRecords readBack;
    RegionFile::Decode(RegionFile::Encode(records), readBack, "region");
    EXPECT_EQ(readBack, records);
}

TEST(RegionFileTest, DamagedFilesKeepWhatCanBeFramed) {
    const auto first = AirRecord(Index(1, 0, 1));
    const auto second = AirRecord(Index(2, 0, 1));
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        size_t records;
        const char* message;
    };
    std::vector<uint8_t> truncated = FileOf({first, second}, 2);
    truncated.erase(truncated.end() - 6, truncated.end());
    std::vector<int32_t> negative = second;
    negative[3] = -4;
    const Case cases[] = {
        {"empty file", {}, 0, nullptr},
        {"C = 0", FileOf({}, 0), 0, nullptr},
        {"negative C", FileOf({first}, -5), 0, nullptr},
        {"ends inside a record", truncated, 1, "ends inside record 1 of 2"},
        {"C larger than the records", FileOf({first}, 1000000), 1,
         "ends inside record 1 of 1000000"},
        {"negative count", FileOf({first, negative}, 2), 1, "ends inside record 1 of 2"},
        {"duplicate", FileOf({first, first}, 2), 1, "Duplicate: 1, "},
        {"stray bytes",
         [&] {
             auto b = FileOf({first}, 1);
             b.push_back(7);
             return b;
         }(),
         1, "stray bytes"},
    };
    for (const Case& c : cases) {
        LogCapture capture;
        RegionRecords records;
        RegionFile::Decode(c.bytes, records, "region1,0,1.dmd");
        EXPECT_EQ(records.size(), c.records) << c.name;
        if (c.message) {
            EXPECT_TRUE(capture.Contains(c.message)) << c.name;
        }
    }
}

class RegionDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        regionData.dataFolder = folder.path;
        regionData.saveFileNumber = 0;
        regionData.regionSize = 24;
    }
    std::filesystem::path RegionPath(const Index& region) const {
        return folder.path / "Worlds" / "world0" / ("region" + region.ToString() + ".dmd");
    }

    TempDataFolder folder;
    RegionData regionData;
};

TEST_F(RegionDataTest, RecordsAreWrittenToTheirRegionFileAndReadBackLazily) {
    const Index region(-1, 0, 2);
    regionData.StoreRecord(region, Index(3, 1, 4), AirRecord(Index(3, 1, 4)));
    ASSERT_TRUE(regionData.SaveRegions());
    ASSERT_TRUE(std::filesystem::exists(RegionPath(region)));

    RegionData reopened;
    reopened.dataFolder = folder.path;
    reopened.saveFileNumber = 0;
    EXPECT_EQ(reopened.RecordCount(region), 0u);
    std::vector<int32_t> record;
    ASSERT_TRUE(reopened.CopyRecord(region, Index(3, 1, 4), record));
    EXPECT_EQ(record, AirRecord(Index(3, 1, 4)));
    EXPECT_FALSE(reopened.CopyRecord(region, Index(3, 2, 4), record));
}

TEST_F(RegionDataTest, SavingAfterClearDataKeepsTheRecordsOnDisk) {
    const Index region(0, 0, 0);
    for (int32_t x = 0; x < 5; x++) {
        regionData.StoreRecord(region, Index(x, 0, 0), AirRecord(Index(x, 0, 0)));
    }
    ASSERT_TRUE(regionData.SaveRegions());
    regionData.ClearData();
    regionData.StoreRecord(region, Index(1, 0, 0), AirRecord(Index(1, 0, 0), 6));
    ASSERT_TRUE(regionData.SaveRegions());

    RegionData reopened;
    reopened.dataFolder = folder.path;
    reopened.saveFileNumber = 0;
    std::vector<int32_t> record;
    for (int32_t x = 0; x < 5; x++) {
        ASSERT_TRUE(reopened.CopyRecord(region, Index(x, 0, 0), record)) << x;
        EXPECT_EQ(record, AirRecord(Index(x, 0, 0), x == 1 ? 6 : 1)) << x;
    }
}

TEST_F(RegionDataTest, ARecordInMemoryIsNewerThanTheFile) {
    const Index region(0, 0, 0);
    regionData.StoreRecord(region, Index(1, 0, 0), AirRecord(Index(1, 0, 0)));
    ASSERT_TRUE(regionData.SaveRegions());
    RegionData reopened;
    reopened.dataFolder = folder.path;
    reopened.saveFileNumber = 0;
    // Saved on the main thread before the worker first reads the region.
    reopened.StoreRecord(region, Index(1, 0, 0), AirRecord(Index(1, 0, 0), 6));
    std::vector<int32_t> record;
    ASSERT_TRUE(reopened.CopyRecord(region, Index(1, 0, 0), record));
    EXPECT_EQ(record, AirRecord(Index(1, 0, 0), 6));
}

TEST_F(RegionDataTest, TheSharedSlotWritesNoRegionFile) {
    regionData.saveFileNumber = -1;
    int saveAllCalls = 0;
    regionData.saveAllChunks = [&] { saveAllCalls++; };
    regionData.StoreRecord(Index(0, 0, 0), Index(1, 0, 0), AirRecord(Index(1, 0, 0)));
    EXPECT_TRUE(regionData.SaveRegions());
    EXPECT_EQ(saveAllCalls, 0);
    EXPECT_FALSE(std::filesystem::exists(folder.path / "Worlds" / "world-1"));
}

TEST_F(RegionDataTest, SaveRegionsSavesTheLoadedChunksFirst) {
    regionData.saveAllChunks = [&] {
        regionData.StoreRecord(Index(2, 0, 0), Index(1, 0, 0), AirRecord(Index(1, 0, 0)));
    };
    ASSERT_TRUE(regionData.SaveRegions());
    EXPECT_TRUE(std::filesystem::exists(RegionPath(Index(2, 0, 0))));
    EXPECT_EQ(regionData.ActiveRegions(), std::vector<Index>({Index(2, 0, 0)}));
}

TEST_F(RegionDataTest, ARegionWithNothingToSaveCreatesNoFile) {
    regionData.ShowChunkNeedsSaved(Index(5, 0, 5));
    ASSERT_TRUE(regionData.SaveRegions());
    EXPECT_FALSE(std::filesystem::exists(RegionPath(Index(5, 0, 5))));
}

// Runs in a child process that may write no file larger than the old region
// file, so the new, longer one fails half-way through its temporary file.
void SaveWithFileLimit(RegionData& regionData, rlim_t limit) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit fileLimit{limit, limit};
    setrlimit(RLIMIT_FSIZE, &fileLimit);
    LogCapture capture;
    regionData.StoreRecord(Index(0, 0, 0), Index(2, 0, 0), AirRecord(Index(2, 0, 0)));
    const bool saved = regionData.SaveRegions();
    std::_Exit(!saved && capture.Contains(LogLevel::Error, "Failed to save") ? 0 : 1);
}

TEST_F(RegionDataTest, AFailedWriteKeepsTheOldRegionFile) {
    const Index region(0, 0, 0);
    regionData.StoreRecord(region, Index(1, 0, 0), AirRecord(Index(1, 0, 0)));
    ASSERT_TRUE(regionData.SaveRegions());
    const std::string before = ReadWholeFile(RegionPath(region));
    EXPECT_EXIT(SaveWithFileLimit(regionData, before.size()), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadWholeFile(RegionPath(region)), before);
}

TEST_F(RegionDataTest, ChunkIndicesFarOutsideTheRegionNeedNoLoop) {
    Index chunk(-2000000000, 7, 2000000000);
    const Index region = regionData.ChunkIndexToRegion(Index(0, 0, 0), chunk);
    EXPECT_EQ(chunk.y, 7);
    EXPECT_GE(chunk.x, 0);
    EXPECT_LT(chunk.x, 24);
    EXPECT_EQ(static_cast<int64_t>(region.x) * 24 + chunk.x, -2000000000);
    EXPECT_EQ(static_cast<int64_t>(region.z) * 24 + chunk.z, 2000000000);
}

}  // namespace
