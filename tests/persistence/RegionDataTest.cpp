/*
 * Tests region files at two levels: the RegionFile codec, which turns chunk records into bytes and
 * back, and RegionData, which holds records by region, reads a region's file when a record is
 * first asked for and writes regions on a save. Most disk tests store records, save, and read them
 * back through a second RegionData on the same folder, so that records still in memory cannot hide
 * a bad write. The others cover files that are damaged, cannot be read or fail while being
 * written, where the old bytes must survive.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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
using Delvemark::RegionsWritten;
using Engine::LogCapture;
using Engine::LogLevel;

// Records in these tests are built with this many cells, so a test that sets chunkCells on a
// RegionData must give it the same number.
constexpr size_t RegionChunkCells = 128;

// All cells get the same block type, which tests use as a mark: when two records exist for one
// chunk, the type tells which of them was kept.
std::vector<int32_t> AirRecord(const Index& chunk, int32_t blockType = 1) {
    std::vector<int32_t> record;
    ChunkRecord::Encode(chunk, std::vector<int32_t>(RegionChunkCells, blockType),
                        std::vector<int32_t>(RegionChunkCells, 0), {}, record);
    return record;
}

std::vector<uint8_t> FileOf(std::initializer_list<std::vector<int32_t>> records, int32_t count) {
    std::vector<uint8_t> bytes;
    // The count is written as given and not taken from the records, so a test can build a file
    // whose count is wrong.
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
        // The file holds a count and the records but not these keys, so Decode has to work out
        // each hash again from the record's own chunk index.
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
    // Six bytes are one whole int32 and half of another, so the file ends inside the second record
    // and also in the middle of a value.
    truncated.erase(truncated.end() - 6, truncated.end());
    std::vector<int32_t> negative = second;
    // This value is a count inside the record. A negative one gives the record no usable length,
    // so reading stops there and only the record before it is kept.
    negative[3] = -4;
    // Messages number the records from 0, so record 1 of 2 is the second. A count larger than the
    // file can hold still keeps the records that are whole, and of two records for one chunk a
    // single one remains.
    const Case cases[] = {
        {"empty file", {}, 0, nullptr},
        {"C = 0", FileOf({}, 0), 0, nullptr},
        {"negative C", FileOf({first}, -5), 0, nullptr},
        {"ends inside a record", truncated, 1, "ends inside record 1 of 2"},
        {"C larger than the records", FileOf({first}, 1000000), 1,
         "ends inside record 1 of 1000000"},
        {"negative count", FileOf({first, negative}, 2), 1, "ends inside record 1 of 2"},
        {"duplicate", FileOf({first, first}, 2), 1,
         "Duplicate: 1, 1099511627777 X: 1 Y: 0 Z: 1 in region1,0,1.dmd"},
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
        // The size is needed to split chunk indices into regions. Tests that only store and read
        // records under a given region leave it unset on the objects they make themselves.
        regionData.regionSize = 24;
    }
    std::filesystem::path RegionPath(const Index& region) const {
        // The path is spelled out here instead of being asked from RegionData, so a change to the
        // layout on disk, which would leave existing worlds unfound, makes these tests fail.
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
    // Opening reads nothing: the count stays 0, though the file is there, until the first
    // CopyRecord loads the region.
    EXPECT_EQ(reopened.RecordCount(region), 0u);
    std::vector<int32_t> record;
    ASSERT_TRUE(reopened.CopyRecord(region, Index(3, 1, 4), record));
    EXPECT_EQ(record, AirRecord(Index(3, 1, 4)));
    // The region is loaded by now, so false means that it holds no record for this chunk.
    EXPECT_FALSE(reopened.CopyRecord(region, Index(3, 2, 4), record));
}

TEST_F(RegionDataTest, SavingAfterClearDataKeepsTheRecordsOnDisk) {
    const Index region(0, 0, 0);
    for (int32_t x = 0; x < 5; x++) {
        regionData.StoreRecord(region, Index(x, 0, 0), AirRecord(Index(x, 0, 0)));
    }
    ASSERT_TRUE(regionData.SaveRegions());
    // This empties the memory but not the disk. The next save starts with one record in memory and
    // must join it with the five in the file, or the other four would be lost.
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
    // This call loads the file, which still holds block type 1 for the chunk, and must not put
    // that over the newer record of type 6 in memory.
    ASSERT_TRUE(reopened.CopyRecord(region, Index(1, 0, 0), record));
    EXPECT_EQ(record, AirRecord(Index(1, 0, 0), 6));
}

TEST_F(RegionDataTest, TheSharedSlotWritesNoRegionFile) {
    regionData.saveFileNumber = -1;
    int saveAllCalls = 0;
    regionData.saveAllChunks = [&] { saveAllCalls++; };
    regionData.StoreRecord(Index(0, 0, 0), Index(1, 0, 0), AirRecord(Index(1, 0, 0)));
    // Skipping the shared slot is not a failure, so the result is true, and the loaded chunks are
    // not even asked for.
    EXPECT_TRUE(regionData.SaveRegions());
    EXPECT_EQ(saveAllCalls, 0);
    EXPECT_FALSE(std::filesystem::exists(folder.path / "Worlds" / "world-1"));
}

TEST_F(RegionDataTest, SaveRegionsSavesTheLoadedChunksFirst) {
    // The callback stores a record while SaveRegions is running, so the regions to write can only
    // be settled after it returns.
    regionData.saveAllChunks = [&] {
        regionData.StoreRecord(Index(2, 0, 0), Index(1, 0, 0), AirRecord(Index(1, 0, 0)));
    };
    ASSERT_TRUE(regionData.SaveRegions());
    EXPECT_TRUE(std::filesystem::exists(RegionPath(Index(2, 0, 0))));
    EXPECT_EQ(regionData.ActiveRegions(), std::vector<Index>({Index(2, 0, 0)}));
}

TEST_F(RegionDataTest, ARegionWithNothingToSaveCreatesNoFile) {
    // The argument is a region, marked as changed although it holds no record. The save must
    // succeed without leaving an empty file behind.
    regionData.ShowChunkNeedsSaved(Index(5, 0, 5));
    ASSERT_TRUE(regionData.SaveRegions());
    EXPECT_FALSE(std::filesystem::exists(RegionPath(Index(5, 0, 5))));
}

// Runs in a child process that may write no file larger than the old region
// file, so the new, longer one fails half-way through its temporary file.
void SaveWithFileLimit(RegionData& regionData, rlim_t limit) {
    // Going over the limit raises SIGXFSZ, which would end the process. With the signal ignored,
    // the write returns an error that the save can report.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit fileLimit{limit, limit};
    setrlimit(RLIMIT_FSIZE, &fileLimit);
    LogCapture capture;
    // The child still has the first record in memory, so adding a second makes the new file longer
    // than the limit.
    regionData.StoreRecord(Index(0, 0, 0), Index(2, 0, 0), AirRecord(Index(2, 0, 0)));
    const bool saved = regionData.SaveRegions();
    // Ends the child at once, without exit handlers. The status is 0 only if the save both
    // returned false and logged the error.
    std::_Exit(!saved && capture.Contains(LogLevel::Error, "Failed to save") ? 0 : 1);
}

TEST_F(RegionDataTest, AFailedWriteKeepsTheOldRegionFile) {
    const Index region(0, 0, 0);
    regionData.StoreRecord(region, Index(1, 0, 0), AirRecord(Index(1, 0, 0)));
    ASSERT_TRUE(regionData.SaveRegions());
    const std::string before = ReadWholeFile(RegionPath(region));
    // The call runs in a child process, so the limit and the ignored signal do not reach the
    // parent or later tests. The file on disk is shared, which lets the parent check it
    // afterwards.
    EXPECT_EXIT(SaveWithFileLimit(regionData, before.size()), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadWholeFile(RegionPath(region)), before);
}

TEST_F(RegionDataTest, ChunkIndicesFarOutsideTheRegionNeedNoLoop) {
    Index chunk(-2000000000, 7, 2000000000);
    // The chunk index is changed in place to its position within the region. Here x becomes 16 in
    // region -83333334, as -83333334 * 24 + 16 = -2000000000, and z becomes 8 in region 83333333.
    // Rounding towards zero would leave a negative x.
    const Index region = regionData.ChunkIndexToRegion(Index(0, 0, 0), chunk);
    EXPECT_EQ(chunk.y, 7);
    EXPECT_GE(chunk.x, 0);
    EXPECT_LT(chunk.x, 24);
    EXPECT_EQ(static_cast<int64_t>(region.x) * 24 + chunk.x, -2000000000);
    EXPECT_EQ(static_cast<int64_t>(region.z) * 24 + chunk.z, 2000000000);
}

std::string Bytes(const std::vector<uint8_t>& bytes) {
    // Built from a range, so zero bytes in the data do not end the string.
    return std::string(bytes.begin(), bytes.end());
}

std::vector<uint8_t> WithCount(int32_t count, const std::vector<int32_t>& record) {
    std::vector<uint8_t> bytes;
    RegionFile::AppendIntToByteList(count, bytes);
    for (const int32_t value : record) {
        RegionFile::AppendIntToByteList(value, bytes);
    }
    return bytes;
}

// Every kind of damage seen in region files: each is logged with the file's
// path and kept, byte for byte, before the next save writes what could be
// read back (and what was made since) over it.
TEST_F(RegionDataTest, ADamagedRegionFileIsKeptAsideBeforeItIsRewritten) {
    const Index region(0, 0, 0);
    const auto record = AirRecord(Index(1, 0, 1));
    std::vector<uint8_t> noise(4000);
    for (size_t i = 0; i < noise.size(); i++) {
        // A fixed formula gives bytes that look random but are the same in each run. The cast
        // keeps bits 13 to 20 of the product.
        noise[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    }
    std::vector<uint8_t> cut = FileOf({record, AirRecord(Index(2, 0, 1))}, 2);
    // Nine bytes are two values and one byte more, so the second record is cut while the first
    // stays whole.
    cut.erase(cut.end() - 9, cut.end());
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        // What can be read back from the damaged file. A count of zero or less keeps nothing, even
        // with a whole record behind it.
        size_t recordsKept;
    };
    const Case cases[] = {
        {"zero length", {}, 0},
        {"random bytes", noise, 0},
        {"a count of -1", WithCount(-1, record), 0},
        {"a count of -2^31", WithCount(INT32_MIN, record), 0},
        {"a count of 0 before records", WithCount(0, record), 0},
        {"ends inside a record", cut, 1},
        {"a chunk twice", FileOf({record, record}, 2), 1},
        {"stray bytes",
         [&] {
             auto b = FileOf({record}, 1);
             b.push_back(1);
             return b;
         }(),
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDataFolder data;
        RegionData regions;
        regions.dataFolder = data.path;
        regions.saveFileNumber = 0;
        regions.chunkCells = static_cast<int32_t>(RegionChunkCells);
        regions.chunkHeight = 8;
        const auto path = regions.RegionFilePath(region);
        WriteWholeFile(path, Bytes(c.bytes));

        LogCapture capture;
        std::vector<int32_t> loaded;
        // The result is not checked because only some of the cases hold this chunk. The call is
        // there to make the region load and find the damage.
        regions.CopyRecord(region, Index(1, 0, 1), loaded);
        EXPECT_TRUE(capture.Contains(path.string()));
        EXPECT_EQ(regions.RecordCount(region), c.recordsKept);
        // None of the damaged files yields this chunk, so the next save writes exactly one record
        // more than was kept.
        regions.StoreRecord(region, Index(5, 0, 5), AirRecord(Index(5, 0, 5), 6));
        ASSERT_TRUE(regions.SaveRegions());
        // The copy must hold the bytes as they were found, not the part that could be decoded,
        // since the save has just replaced the file itself.
        EXPECT_EQ(ReadWholeFile(path.string() + ".damaged"), Bytes(c.bytes));

        RegionData reopened;
        reopened.dataFolder = data.path;
        reopened.saveFileNumber = 0;
        EXPECT_EQ(reopened.RecordCount(region), 0u);
        std::vector<int32_t> saved;
        EXPECT_TRUE(reopened.CopyRecord(region, Index(5, 0, 5), saved));
        EXPECT_EQ(reopened.RecordCount(region), c.recordsKept + 1);
    }
}

// A region file that is there but cannot be read is left exactly as it is:
// nothing is written over it while it cannot be read, and the failure is
// logged once with its path.
TEST_F(RegionDataTest, ARegionFileThatCannotBeReadIsNeverOverwritten) {
    const Index region(0, 0, 0);
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    };
    // Each entry resists reading in its own way. A pipe without a writer would block whoever opens
    // it, /dev/zero has no end, and a link to itself cannot be followed. The sparse file reports
    // 2^30 bytes while taking up hardly any disk, so its size has to be checked before its
    // contents are read.
    const Case cases[] = {
        {"a folder", [](const auto& path) { std::filesystem::create_directories(path); }},
        {"a pipe", [](const auto& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
        {"a link to /dev/zero",
         [](const auto& path) { std::filesystem::create_symlink("/dev/zero", path); }},
        {"a link loop", [](const auto& path) { std::filesystem::create_symlink(path, path); }},
        {"a sparse file larger than any region",
         [](const auto& path) {
             const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
             ASSERT_GE(descriptor, 0);
             ASSERT_EQ(::ftruncate(descriptor, off_t{1} << 30), 0);
             ::close(descriptor);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDataFolder data;
        RegionData regions;
        regions.dataFolder = data.path;
        regions.saveFileNumber = 0;
        regions.chunkCells = static_cast<int32_t>(RegionChunkCells);
        regions.chunkHeight = 8;
        // Creating a pipe or a link does not create parent folders, so GetPath has to leave the
        // world's folder in place.
        const auto path = regions.GetPath(region);
        c.make(path);
        struct stat before {};
        // lstat describes the link and not its target, so it also works on the link loop, where
        // stat would fail.
        ASSERT_EQ(::lstat(path.c_str(), &before), 0);

        LogCapture capture;
        std::vector<int32_t> loaded;
        EXPECT_FALSE(regions.CopyRecord(region, Index(1, 0, 1), loaded));
        // The second read shows that a repeated failure does not add a second line to the log,
        // which is counted below.
        EXPECT_FALSE(regions.CopyRecord(region, Index(2, 0, 1), loaded));
        EXPECT_TRUE(regions.IsUnreadable(region));
        // The chunks generated meanwhile are saved for the session only.
        regions.StoreRecord(region, Index(1, 0, 1), AirRecord(Index(1, 0, 1), 6));
        const RegionsWritten written = regions.WriteRegions();
        // A region held back on purpose is not a failed write. The caller learns of it from
        // keptUnread instead.
        EXPECT_TRUE(written.AllWritten());
        EXPECT_EQ(written.keptUnread, std::vector<Index>({region}));
        // The generated chunk can still be read back from memory, though it was not written.
        EXPECT_TRUE(regions.CopyRecord(region, Index(1, 0, 1), loaded));
        EXPECT_EQ(capture.CountContaining("Could not read region file " + path.string()), 1u);

        struct stat after {};
        ASSERT_EQ(::lstat(path.c_str(), &after), 0);
        // The same inode shows that the file was not replaced by a new one under its name. Size
        // and time show that it was not written in place.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(after.st_mtime, before.st_mtime);
    }
}

// Once the file can be read, what it holds wins over the chunks generated
// from the seed while it could not be: they never reach the disk over it.
TEST_F(RegionDataTest, AFileReadLateWinsOverTheChunksGeneratedWithoutIt) {
    const Index region(0, 0, 0);
    const auto path = regionData.GetPath(region);
    // A folder at the file's path is enough to make the region unreadable until it is removed.
    std::filesystem::create_directories(path);
    std::vector<int32_t> loaded;
    EXPECT_FALSE(regionData.CopyRecord(region, Index(1, 0, 1), loaded));
    regionData.StoreRecord(region, Index(1, 0, 1), AirRecord(Index(1, 0, 1), 1));
    EXPECT_FALSE(regionData.CopyRecord(region, Index(2, 0, 1), loaded));
    regionData.StoreRecord(region, Index(2, 0, 1), AirRecord(Index(2, 0, 1), 1));

    // The file comes back (a disk remounted, a permission restored).
    std::filesystem::remove(path);
    RegionRecords onDisk;
    // The file that comes back holds chunk (1, 0, 1) with type 6 and nothing for (2, 0, 1), so one
    // generated chunk clashes with it and the other does not.
    onDisk[Index(1, 0, 1).ComputeHash()] = AirRecord(Index(1, 0, 1), 6);
    WriteWholeFile(path, Bytes(RegionFile::Encode(onDisk)));
    // The save has to try the file again before it writes. Once that works, the region is no
    // longer marked as unreadable and the two sets of records are joined.
    ASSERT_TRUE(regionData.WriteRegions().AllWritten());
    EXPECT_FALSE(regionData.IsUnreadable(region));

    // The chunk object made afresh saves again: dropped. Loaded anew, it counts.
    regionData.StoreRecord(region, Index(1, 0, 1), AirRecord(Index(1, 0, 1), 1));
    ASSERT_TRUE(regionData.SaveRegions());
    RegionData reopened;
    reopened.dataFolder = folder.path;
    reopened.saveFileNumber = 0;
    ASSERT_TRUE(reopened.CopyRecord(region, Index(1, 0, 1), loaded));
    EXPECT_EQ(loaded, AirRecord(Index(1, 0, 1), 6));
    ASSERT_TRUE(reopened.CopyRecord(region, Index(2, 0, 1), loaded));
    // The file had no record for this chunk, so the generated one is kept and written.
    EXPECT_EQ(loaded, AirRecord(Index(2, 0, 1), 1));

    // This read is what makes the next store count. The caller has now been given the file's
    // record of type 6, so its change to type 7 builds on that and may replace it on disk.
    ASSERT_TRUE(regionData.CopyRecord(region, Index(1, 0, 1), loaded));
    EXPECT_EQ(loaded, AirRecord(Index(1, 0, 1), 6));
    regionData.StoreRecord(region, Index(1, 0, 1), AirRecord(Index(1, 0, 1), 7));
    ASSERT_TRUE(regionData.SaveRegions());
    RegionData third;
    third.dataFolder = folder.path;
    third.saveFileNumber = 0;
    ASSERT_TRUE(third.CopyRecord(region, Index(1, 0, 1), loaded));
    EXPECT_EQ(loaded, AirRecord(Index(1, 0, 1), 7));
}

}  // namespace
