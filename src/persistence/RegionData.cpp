/*
 * Keeps chunk records in memory per region and moves them between there and the region files.
 * CopyRecord brings a region in through InitialiseRegionData and LoadRegion, StoreRecord puts
 * newer records over it and marks the region active, and WriteRegions encodes the active regions
 * to disk. Each region carries a file state that decides whether its records may be written and
 * whether memory or file wins when they are merged. The data lock is not recursive, so methods
 * release it before calling another one that takes it.
 */
#include "persistence/RegionData.h"

#include <algorithm>
#include <system_error>

#include <fmt/format.h>

#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "persistence/ChunkRecord.h"
#include "persistence/SavePaths.h"
#include "persistence/WorldRange.h"
#include "world/RegionIndexing.h"

namespace Delvemark {

RegionData* RegionData::Instance = nullptr;

// Only the object that is still registered clears the pointer, so destroying an older one does not
// unregister its successor.
RegionData::~RegionData() {
    if (Instance == this) {
        Instance = nullptr;
    }
}

int32_t RegionData::RegionSize() const {
    if (regionSize > 0) {
        return regionSize;
    }
    Engine::Log::Error(fmt::format("Region size {} is not positive; using 24", regionSize));
    return 24;
}

// LoadRegion takes its path from here, so even reading a region creates the world folder.
std::filesystem::path RegionData::GetPath(const Index& regionIndex) const {
    const SlotPaths paths = SlotPaths::For(dataFolder, saveFileNumber);
    Engine::FileSystem::EnsureDirectory(paths.worldFolder);
    return paths.RegionFile(regionIndex);
}

std::filesystem::path RegionData::RegionFilePath(const Index& regionIndex) const {
    return SlotPaths::For(dataFolder, saveFileNumber).RegionFile(regionIndex);
}

std::string RegionData::Describe(const Index& regionIndex) const {
    return fmt::format("{} (region {})", RegionFilePath(regionIndex).string(),
                       Index(regionIndex.x, 0, regionIndex.z).ToString());
}

// Without the chunk dimensions no bound can be worked out, so the file system's default limit
// applies.
uint64_t RegionData::LargestRegionFileBytes() const {
    if (chunkCells <= 0 || chunkHeight <= 0) {
        return Engine::FileSystem::DefaultReadLimit;
    }
    const auto size = static_cast<uint64_t>(RegionSize());
    // The division rounds down; the added one counts the row that contains HighestY itself. The
    // operands are widened first so that the product below is computed in 64 bits.
    const uint64_t rows =
        static_cast<uint64_t>(WorldRange::HighestY) / static_cast<uint64_t>(chunkHeight) + 1;
    const auto cells = static_cast<uint64_t>(chunkCells);
    // Header and herd count, two runs per cell for blocks and directions, and
    // five ints for a herd on every cell.
    const uint64_t recordInts = ChunkRecord::StartingIndex + 1 + 4 * cells + 5 * cells;
    // Four bytes per int, with one int for the file besides its records. At region size 24 and 10
    // rows there are 24 * 24 * 10 = 5760 records.
    return 4 * (1 + size * size * rows * recordInts);
}

void RegionData::InitialiseRegionData(const Index& regionIndex) {
    {
        std::lock_guard lock(dataLock);
        const auto found = chunkData.find(regionIndex.ComputeHash());
        // An unreadable region also returns here, so asking for its chunks does not try the disk
        // again each time; only WriteRegions retries it. A region that StoreRecord created before
        // any read is still NotRead and goes on to be loaded.
        if (found != chunkData.end() && found->second.file != FileState::NotRead) {
            return;
        }
    }
    LoadRegion(regionIndex);
}

void RegionData::LoadRegion(const Index& regionIndex) {
    // The file is read and framed outside the lock, so the main thread's saves do
    // not wait for the disk.
    const std::filesystem::path path = GetPath(regionIndex);
    const std::string where = Describe(regionIndex);
    const Engine::FileRead read =
        Engine::FileSystem::ReadRegularFile(path, LargestRegionFileBytes());
    // When the read neither failed nor delivered bytes, both this and the failure text stay empty,
    // and the region ends up as Read with no records of its own from disk.
    RegionRecords fromFile;
    std::string failure;
    if (read.outcome == Engine::FileRead::Outcome::Failed) {
        failure = read.failure;
    } else if (read.IsRead()) {
        const RegionFileCheck check = RegionFile::Decode(read.bytes, fromFile, where);
        if (check.Damaged()) {
            // Kept before the next save writes what could be read back over it.
            if (const auto copy = Engine::FileSystem::KeepDamagedCopy(path, read.bytes)) {
                Engine::Log::Warning(
                    fmt::format("Region file {} is damaged ({}); a copy of it is "
                                "kept as {}",
                                where, check.Summary(), copy->string()));
            } else {
                // Without a copy, writing the region would destroy whatever could not be decoded.
                // Setting the failure makes the region unreadable, which blocks that write, and
                // the records already decoded are dropped.
                failure = fmt::format("it is damaged ({}) and no copy of it could be kept",
                                      check.Summary());
                fromFile.clear();
            }
        }
    }

    std::lock_guard lock(dataLock);
    Region& region = chunkData[regionIndex.ComputeHash()];
    if (!failure.empty()) {
        // Each WriteRegions retries an unreadable region, so without this test the same failure
        // would be logged at every save.
        if (region.file != FileState::Unreadable) {
            Engine::Log::Error(fmt::format(
                "Could not read region file {}: {}; it is left as it is, and its chunks are not "
                "saved until it can be read",
                where, failure));
        }
        region.file = FileState::Unreadable;
        return;
    }
    const bool wasUnreadable = region.file == FileState::Unreadable;
    size_t superseded = 0;
    for (auto& [hash, record] : fromFile) {
        // Suppose chunks A and B were generated afresh and the file holds A and C. A takes the
        // file's record and is marked superseded, C is added, and B keeps whatever memory has for
        // it. In the other branch try_emplace leaves a record already in memory alone, because it
        // was stored after the file was written.
        if (wasUnreadable && region.madeAfresh.contains(hash)) {
            region.records[hash] = std::move(record);
            region.superseded.insert(hash);
            superseded++;
        } else {
            region.records.try_emplace(hash, std::move(record));
        }
    }
    if (wasUnreadable) {
        region.madeAfresh.clear();
        Engine::Log::Info(fmt::format(
            "Region file {} could be read now; {} chunks generated meanwhile keep what it holds",
            where, superseded));
    }
    region.file = FileState::Read;
}

// The y component is dropped so that a region is listed once whatever row the caller's index
// names. Entries are never removed, so later saves visit the region again.
void RegionData::ShowChunkNeedsSaved(const Index& regionIndex) {
    std::lock_guard lock(dataLock);
    const Index region(regionIndex.x, 0, regionIndex.z);
    if (std::find(activeRegions.begin(), activeRegions.end(), region) == activeRegions.end()) {
        activeRegions.push_back(region);
    }
}

void RegionData::StoreRecord(const Index& regionIndex, const Index& chunkIndex,
                             std::span<const int32_t> record) {
    {
        std::lock_guard lock(dataLock);
        Region& region = chunkData[regionIndex.ComputeHash()];
        const int64_t hash = chunkIndex.ComputeHash();
        // The chunk object being saved was generated while the file was unreadable, and the file
        // has since turned out to hold this chunk. Storing it would replace the real record, so it
        // is dropped, and the region is not marked active for it either.
        if (region.superseded.contains(hash)) {
            return;
        }
        region.records[hash].assign(record.begin(), record.end());
    }
    ShowChunkNeedsSaved(regionIndex);
}

bool RegionData::CopyRecord(const Index& regionIndex, const Index& chunkIndex,
                            std::vector<int32_t>& record) {
    InitialiseRegionData(regionIndex);
    std::lock_guard lock(dataLock);
    const auto found = chunkData.find(regionIndex.ComputeHash());
    // The lock was free between the loading and this lookup, so ClearData may have removed the
    // region meanwhile.
    if (found == chunkData.end()) {
        return false;
    }
    Region& region = found->second;
    const int64_t hash = chunkIndex.ComputeHash();
    const auto stored = region.records.find(hash);
    if (region.file == FileState::Unreadable) {
        if (stored == region.records.end()) {
            // The caller gets no record and is expected to generate the chunk. Remembering that
            // lets LoadRegion prefer the file's version once it can be read.
            region.madeAfresh.insert(hash);
            return false;
        }
    } else {
        // A new chunk object: it loads what the file holds.
        region.superseded.erase(hash);
    }
    if (stored == region.records.end()) {
        return false;
    }
    record.assign(stored->second.begin(), stored->second.end());
    return true;
}

bool RegionData::SaveRegions() {
    if (saveFileNumber < 0) {
        return true;
    }
    // This has to run before the writing, because WriteRegions sees only records already in
    // memory.
    if (saveAllChunks) {
        saveAllChunks();
    }
    // Regions left alone because their file is unreadable do not count as failures, so the result
    // can be true while some of them are unsaved.
    return WriteRegions().AllWritten();
}

RegionsWritten RegionData::WriteRegions() {
    RegionsWritten result;
    if (saveFileNumber < 0) {
        return result;
    }
    // Held for the whole pass and taken before the data lock, which is only held briefly inside;
    // other threads can go on storing and copying records while files are written.
    std::lock_guard writing(writeLock);
    const std::filesystem::path worldFolder =
        SlotPaths::For(dataFolder, saveFileNumber).worldFolder;
    // Iterates over a copy of the list, so regions marked during the pass wait for the next one.
    for (const Index& regionIndex : ActiveRegions()) {
        bool unreadable = false;
        {
            std::lock_guard lock(dataLock);
            const auto found = chunkData.find(regionIndex.ComputeHash());
            unreadable = found != chunkData.end() && found->second.file == FileState::Unreadable;
        }
        if (unreadable) {
            // InitialiseRegionData would return at once for this state, so the retry calls
            // LoadRegion directly.
            LoadRegion(regionIndex);
        } else {
            InitialiseRegionData(regionIndex);
        }
        std::vector<uint8_t> bytes;
        bool empty = false;
        {
            std::lock_guard lock(dataLock);
            const Region& region = chunkData[regionIndex.ComputeHash()];
            unreadable = region.file == FileState::Unreadable;
            empty = region.records.empty();
            if (!unreadable) {
                // Encoding under the lock gives a consistent snapshot of the records; the slow
                // disk write then works on the bytes alone.
                bytes = RegionFile::Encode(region.records);
            }
        }
        if (unreadable) {
            result.keptUnread.push_back(regionIndex);
            continue;
        }
        const std::filesystem::path path = RegionFilePath(regionIndex);
        std::error_code error;
        // A region with no records and no file needs none created. symlink_status does not follow
        // links, so a link whose target is gone still counts as existing.
        if (empty && std::filesystem::symlink_status(path, error).type() ==
                         std::filesystem::file_type::not_found) {
            continue;
        }
        const std::string folderFailure = Engine::FileSystem::TryEnsureDirectory(worldFolder);
        if (!folderFailure.empty()) {
            Engine::Log::Error(folderFailure);
            result.failures.push_back(folderFailure);
            // One region's failure does not end the pass; the remaining regions are still
            // attempted.
            continue;
        }
        const Engine::FileWrite write = Engine::FileSystem::TryWriteFileAtomically(path, bytes);
        if (write.written) {
            result.filesWritten++;
        } else {
            result.failures.push_back(write.failure);
        }
    }
    return result;
}

// The file states go together with the records, so the next use reads the file again instead of
// taking an empty map for its content. The list of active regions stays.
void RegionData::ClearData() {
    std::lock_guard lock(dataLock);
    chunkData.clear();
}

Index RegionData::ChunkIndexToRegion(const Index& existingRegion, Index& chunkIndex) const {
    // The qualifier selects the free function; the bare name would find this member instead.
    return Delvemark::ChunkIndexToRegion(existingRegion, chunkIndex, RegionSize());
}

size_t RegionData::RecordCount(const Index& regionIndex) const {
    std::lock_guard lock(dataLock);
    const auto found = chunkData.find(regionIndex.ComputeHash());
    return found == chunkData.end() ? 0 : found->second.records.size();
}

std::vector<Index> RegionData::ActiveRegions() const {
    std::lock_guard lock(dataLock);
    return activeRegions;
}

// A region not touched yet reports false, since nothing has tried to read its file.
bool RegionData::IsUnreadable(const Index& regionIndex) const {
    std::lock_guard lock(dataLock);
    const auto found = chunkData.find(regionIndex.ComputeHash());
    return found != chunkData.end() && found->second.file == FileState::Unreadable;
}

}  // namespace Delvemark
