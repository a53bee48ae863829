#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <span>
#include <unordered_map>
#include <vector>

#include "persistence/RegionFile.h"
#include "world/Index.h"

namespace Delvemark {

// The chunk records of a world, grouped by region, and the region files they
// are kept in. A region's file is read the first time one of its chunks is
// needed (generation worker); all regions touched since start-up are written by
// SaveRegions (main thread). The record maps are shared by both threads and
// guarded by one lock; files are read and written outside it.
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
    // columns along a region side and the cells of one chunk.
    std::filesystem::path dataFolder;
    int32_t saveFileNumber = -1;
    int32_t regionSize = 24;
    // ChunkManager.SaveAllChunks: files every unsaved loaded chunk first.
    std::function<void()> saveAllChunks;

    // Creates the world folder when missing and returns the region file's path.
    std::filesystem::path GetPath(const Index& regionIndex) const;

    // Reads the region's file unless that happened already.
    void InitialiseRegionData(const Index& regionIndex);
    // Reads the region's file into memory. Records already in memory are newer
    // than the file's and are kept.
    void LoadRegion(const Index& regionIndex);
    void ShowChunkNeedsSaved(const Index& regionIndex);
    // Saves every loaded chunk that needs it, then writes the file of every region
    // touched since start-up. A region is written only once its file has been
    // read, so what is on disk is never replaced by the few chunks saved since.
    // False when a file could not be written (the old one then stays).
    bool SaveRegions();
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

    static void AddIntToByteList(int32_t source, std::vector<uint8_t>& destination) {
        RegionFile::AppendIntToByteList(source, destination);
    }

private:
    struct Region {
        RegionRecords records;
        // The file has been read into records (or found missing).
        bool fileRead = false;
    };

    int32_t RegionSize() const;

    mutable std::mutex dataLock;
    std::unordered_map<int64_t, Region> chunkData;
    std::vector<Index> activeRegions;
};

}  // namespace Delvemark
