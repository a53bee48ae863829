#include "persistence/RegionData.h"

#include <algorithm>
#include <system_error>

#include <fmt/format.h>

#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "persistence/SavePaths.h"
#include "world/RegionIndexing.h"

namespace Delvemark {

RegionData* RegionData::Instance = nullptr;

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

std::filesystem::path RegionData::GetPath(const Index& regionIndex) const {
    const SlotPaths paths = SlotPaths::For(dataFolder, saveFileNumber);
    Engine::FileSystem::EnsureDirectory(paths.worldFolder);
    return paths.RegionFile(regionIndex);
}

void RegionData::InitialiseRegionData(const Index& regionIndex) {
    {
        std::lock_guard lock(dataLock);
        const auto found = chunkData.find(regionIndex.ComputeHash());
        if (found != chunkData.end() && found->second.fileRead) {
            return;
        }
    }
    LoadRegion(regionIndex);
}

void RegionData::LoadRegion(const Index& regionIndex) {
    // The file is read and framed outside the lock, so the main thread's saves do
    // not wait for the disk.
    const std::filesystem::path path = GetPath(regionIndex);
    RegionRecords fromFile;
    if (const auto bytes = Engine::FileSystem::ReadFile(path)) {
        RegionFile::Decode(*bytes, fromFile, path.string());
    }
    std::lock_guard lock(dataLock);
    Region& region = chunkData[regionIndex.ComputeHash()];
    for (auto& [hash, record] : fromFile) {
        region.records.try_emplace(hash, std::move(record));
    }
    region.fileRead = true;
}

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
        std::vector<int32_t>& stored =
            chunkData[regionIndex.ComputeHash()].records[chunkIndex.ComputeHash()];
        stored.assign(record.begin(), record.end());
    }
    ShowChunkNeedsSaved(regionIndex);
}

bool RegionData::CopyRecord(const Index& regionIndex, const Index& chunkIndex,
                            std::vector<int32_t>& record) {
    InitialiseRegionData(regionIndex);
    std::lock_guard lock(dataLock);
    const auto region = chunkData.find(regionIndex.ComputeHash());
    if (region == chunkData.end()) {
        return false;
    }
    const auto found = region->second.records.find(chunkIndex.ComputeHash());
    if (found == region->second.records.end()) {
        return false;
    }
    record.assign(found->second.begin(), found->second.end());
    return true;
}

bool RegionData::SaveRegions() {
    if (saveFileNumber < 0) {
        return true;
    }
    if (saveAllChunks) {
        saveAllChunks();
    }
    bool allWritten = true;
    for (const Index& regionIndex : ActiveRegions()) {
        InitialiseRegionData(regionIndex);
        std::vector<uint8_t> bytes;
        bool empty = false;
        {
            std::lock_guard lock(dataLock);
            const RegionRecords& records = chunkData[regionIndex.ComputeHash()].records;
            empty = records.empty();
            bytes = RegionFile::Encode(records);
        }
        const std::filesystem::path path = GetPath(regionIndex);
        std::error_code error;
        if (empty && !std::filesystem::exists(path, error)) {
            continue;
        }
        if (!Engine::FileSystem::WriteFileAtomically(path, bytes)) {
            allWritten = false;
        }
    }
    return allWritten;
}

void RegionData::ClearData() {
    std::lock_guard lock(dataLock);
    chunkData.clear();
}

Index RegionData::ChunkIndexToRegion(const Index& existingRegion, Index& chunkIndex) const {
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

}  // namespace Delvemark
