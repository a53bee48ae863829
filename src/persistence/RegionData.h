#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "persistence/RegionFile.h"
#include "world/Index.h"

namespace Delvemark {

// What writing the region files gave.
struct RegionsWritten {
    // The failure of every region file that could not be written, as logged
    // (file, step and reason); the old file then stays as it was.
    std::vector<std::string> failures;
    // Regions whose files could not be read, so were not written either.
    std::vector<Index> keptUnread;
    size_t filesWritten = 0;

    bool AllWritten() const { return failures.empty(); }
};

// The chunk records of a world, grouped by region, and the region files they
// are kept in. A region's file is read the first time one of its chunks is
// needed (generation worker); all regions touched since start-up are written by
// WriteRegions (main thread or the background saver's thread, one at a time).
// The record maps are shared by these threads and guarded by one lock; files
// are read and written outside it.
//
// A region file is never overwritten with less than it held. A damaged one is
// kept beside itself before anything is written over it (or, when no copy can
// be made, treated as unreadable). One that exists but cannot be read (no
// permission, an I/O error, not a regular file, larger than any region) stays
// unread: its failure is logged once, it is not written, and its chunks are
// generated for the session only. When a later read succeeds, what the file
// holds wins over the chunks that were generated afresh meanwhile.
class RegionData {
public:
    static RegionData* Instance;

    RegionData() = default;
    ~RegionData();
    RegionData(const RegionData&) = delete;
    RegionData& operator=(const RegionData&) = delete;

    // Component start.
    void Start() { Instance = this; }

    // Settings, fixed before the workers start: the persistent data folder, the
    // open slot (GameData.saveFileNumber; negative saves nothing), the chunk
    // columns along a region side and, when known, the cells and height of one
    // chunk (they bound the size of a region file; 0: unknown).
    std::filesystem::path dataFolder;
    int32_t saveFileNumber = -1;
    int32_t regionSize = 24;
    int32_t chunkCells = 0;
    int32_t chunkHeight = 0;
    // ChunkManager.SaveAllChunks: files every unsaved loaded chunk first.
    std::function<void()> saveAllChunks;

    // Creates the world folder when missing and returns the region file's path.
    std::filesystem::path GetPath(const Index& regionIndex) const;
    // The same without touching the disk.
    std::filesystem::path RegionFilePath(const Index& regionIndex) const;
    // "<path> (region x,0,z)", how messages name a region.
    std::string Describe(const Index& regionIndex) const;
    // The largest file a region of this world can need: every chunk of every
    // row of the world's height, each stored cell by cell, with a herd on
    // every cell.
    uint64_t LargestRegionFileBytes() const;

    // Reads the region's file unless that happened already.
    void InitialiseRegionData(const Index& regionIndex);
    // Reads the region's file into memory. Records already in memory are newer
    // than the file's and are kept, except those of chunks generated afresh
    // while the file could not be read.
    void LoadRegion(const Index& regionIndex);
    void ShowChunkNeedsSaved(const Index& regionIndex);
    // Saves every loaded chunk that needs it, then writes the file of every region
    // touched since start-up (WriteRegions). False when a file could not be written.
    bool SaveRegions();
    // Writes the file of every region touched since start-up. A region is
    // written only once its file has been read, so what is on disk is never
    // replaced by the few chunks saved since; an unreadable one is tried again
    // first and stays unwritten while it cannot be read.
    RegionsWritten WriteRegions();
    // Forgets every record in memory; the files stay as they are.
    void ClearData();

    // The region holding chunkIndex given relative to existingRegion; chunkIndex
    // becomes region-local on x and z.
    Index ChunkIndexToRegion(const Index& existingRegion, Index& chunkIndex) const;

    // Files a chunk record under its region (main thread) and marks the region active.
    void StoreRecord(const Index& regionIndex, const Index& chunkIndex,
                     std::span<const int32_t> record);
    // Copies the chunk's record, reading its region first when needed
    // (generation worker). False when there is none.
    bool CopyRecord(const Index& regionIndex, const Index& chunkIndex,
                    std::vector<int32_t>& record);

    // For tests and tools.
    size_t RecordCount(const Index& regionIndex) const;
    std::vector<Index> ActiveRegions() const;
    bool IsUnreadable(const Index& regionIndex) const;

    static void AddIntToByteList(int32_t source, std::vector<uint8_t>& destination) {
        RegionFile::AppendIntToByteList(source, destination);
    }

private:
    enum class FileState { NotRead, Read, Unreadable };
    struct Region {
        RegionRecords records;
        FileState file = FileState::NotRead;
        // Chunks generated from the seed while the file could not be read.
        std::unordered_set<int64_t> madeAfresh;
        // Of those, the ones the file turned out to hold: the chunk objects in
        // memory are not what the file holds, so their saves are dropped
        // until the chunk is loaded again.
        std::unordered_set<int64_t> superseded;
    };

    int32_t RegionSize() const;

    mutable std::mutex dataLock;
    std::unordered_map<int64_t, Region> chunkData;
    std::vector<Index> activeRegions;
    // One writer of region files at a time.
    std::mutex writeLock;
};

}  // namespace Delvemark
