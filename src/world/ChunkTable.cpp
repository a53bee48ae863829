#include "world/ChunkTable.h"

#include <mutex>
#include <utility>

#include "world/Chunk.h"
#include "world/RegionIndexing.h"

namespace Delvemark {

namespace {

std::pair<int64_t, int64_t> ColumnKeys(const Index& regionIndex, const Index& chunkIndex,
                                       int32_t regionSize) {
    Index column(chunkIndex.x, 0, chunkIndex.z);
    const Index region = ChunkIndexToRegion(regionIndex, column, regionSize);
    return {region.ComputeHash(), column.ComputeHash()};
}

}  // namespace

ChunkTable::ChunkTable(int32_t chunkWidth, int32_t regionSize)
    : chunkWidth(chunkWidth), regionSize(regionSize) {
    allChunkData.reserve(4);
    heightMapData.reserve(4);
}

std::shared_ptr<Chunk> ChunkTable::GetChunk(const Index& regionIndex, const Index& index) const {
    int64_t regionKey = 0;
    int64_t chunkKey = 0;
    if (index.x >= 0 && index.x < regionSize && index.z >= 0 && index.z < regionSize &&
        regionIndex.y == 0) {
        regionKey = regionIndex.ComputeHash();
        chunkKey = index.ComputeHash();
    } else {
        Index local = index;
        const Index region = ChunkIndexToRegion(regionIndex, local, regionSize);
        regionKey = region.ComputeHash();
        chunkKey = local.ComputeHash();
    }
    std::shared_lock guard(chunkTableLock);
    const auto region = allChunkData.find(regionKey);
    if (region == allChunkData.end()) {
        return nullptr;
    }
    const auto chunk = region->second.find(chunkKey);
    return chunk == region->second.end() ? nullptr : chunk->second;
}

void ChunkTable::EnsureRegion(const Index& regionIndex) {
    const Index region(regionIndex.x, 0, regionIndex.z);
    std::unique_lock guard(chunkTableLock);
    allChunkData.try_emplace(region.ComputeHash());
}

void ChunkTable::Add(const std::shared_ptr<Chunk>& chunk) {
    std::unique_lock guard(chunkTableLock);
    allChunkData[chunk->regionIndex.ComputeHash()][chunk->chunkIndex.ComputeHash()] = chunk;
}

bool ChunkTable::Remove(const Chunk& chunk) {
    std::unique_lock guard(chunkTableLock);
    const auto region = allChunkData.find(chunk.regionIndex.ComputeHash());
    if (region == allChunkData.end()) {
        return false;
    }
    const auto entry = region->second.find(chunk.chunkIndex.ComputeHash());
    if (entry == region->second.end() || entry->second.get() != &chunk) {
        return false;
    }
    region->second.erase(entry);
    return true;
}

std::vector<std::shared_ptr<Chunk>> ChunkTable::AllChunks() const {
    std::shared_lock guard(chunkTableLock);
    std::vector<std::shared_ptr<Chunk>> result;
    for (const auto& [regionKey, chunks] : allChunkData) {
        for (const auto& [chunkKey, chunk] : chunks) {
            result.push_back(chunk);
        }
    }
    return result;
}

size_t ChunkTable::ChunkCount() const {
    std::shared_lock guard(chunkTableLock);
    size_t count = 0;
    for (const auto& [regionKey, chunks] : allChunkData) {
        count += chunks.size();
    }
    return count;
}

void ChunkTable::ClearChunks() {
    std::unique_lock guard(chunkTableLock);
    allChunkData.clear();
}

std::shared_ptr<HeightMapData> ChunkTable::GetHeightMap(const Index& regionIndex,
                                                        const Index& chunkIndex) {
    const auto [regionKey, columnKey] = ColumnKeys(regionIndex, chunkIndex, regionSize);
    {
        std::shared_lock guard(heightMapLock);
        const auto region = heightMapData.find(regionKey);
        if (region != heightMapData.end()) {
            const auto record = region->second.find(columnKey);
            if (record != region->second.end()) {
                return record->second;
            }
        }
    }
    std::unique_lock guard(heightMapLock);
    auto& record = heightMapData[regionKey][columnKey];
    if (!record) {
        record = std::make_shared<HeightMapData>(chunkWidth);
    }
    return record;
}

void ChunkTable::CreateHeightMapData(const Index& regionIndex, const Index& chunkIndex) {
    const auto [regionKey, columnKey] = ColumnKeys(regionIndex, chunkIndex, regionSize);
    std::unique_lock guard(heightMapLock);
    heightMapData[regionKey][columnKey] = std::make_shared<HeightMapData>(chunkWidth);
}

bool ChunkTable::HasHeightMap(const Index& regionIndex, const Index& chunkIndex) const {
    const auto [regionKey, columnKey] = ColumnKeys(regionIndex, chunkIndex, regionSize);
    std::shared_lock guard(heightMapLock);
    const auto region = heightMapData.find(regionKey);
    return region != heightMapData.end() && region->second.count(columnKey) != 0;
}

void ChunkTable::ClearHeightMaps() {
    std::unique_lock guard(heightMapLock);
    heightMapData.clear();
}

}  // namespace Delvemark
