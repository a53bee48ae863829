/*
 * Keeps loaded chunks and column height records in two-level hash maps, keyed first by region and
 * then by chunk, each table behind its own reader-writer lock. Lookups turn an index into a key
 * pair, carrying it over the region edge where needed, and copy out a shared pointer under the
 * shared lock. Changes to the chunk table take the exclusive lock and update neighbour links in
 * the same critical section, so table and links change together. Linked chunks own each other, so
 * a chunk must be unlinked before its entry goes.
 */
#include "world/ChunkTable.h"

#include <mutex>
#include <utility>

#include "world/Chunk.h"
#include "world/RegionIndexing.h"

namespace Delvemark {

namespace {

// Sets y to 0 so that all chunks stacked in a column share one height record. ChunkIndexToRegion
// also adjusts column in place, so its hash may be taken only after that call.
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

ChunkTable::~ChunkTable() {
    // Linked neighbours hold each other; chunks still in the table when it
    // goes must not keep each other alive.
    std::unique_lock guard(chunkTableLock);
    UnlinkAll();
}

// The short path covers x and z within 0 to regionSize - 1 in a region with y 0, where nothing has
// to be carried. Otherwise a copy of the index is carried over: x equal to regionSize becomes x 0
// in the next region.
std::pair<int64_t, int64_t> ChunkTable::ChunkKeys(const Index& regionIndex,
                                                  const Index& index) const {
    if (index.x >= 0 && index.x < regionSize && index.z >= 0 && index.z < regionSize &&
        regionIndex.y == 0) {
        return {regionIndex.ComputeHash(), index.ComputeHash()};
    }
    Index local = index;
    const Index region = ChunkIndexToRegion(regionIndex, local, regionSize);
    return {region.ComputeHash(), local.ComputeHash()};
}

// Uses find rather than operator[], which would insert missing entries and so modify the maps
// under a shared lock. A missing region and a missing chunk both give null.
std::shared_ptr<Chunk> ChunkTable::Find(const Index& regionIndex, const Index& index) const {
    const auto [regionKey, chunkKey] = ChunkKeys(regionIndex, index);
    const auto region = allChunkData.find(regionKey);
    if (region == allChunkData.end()) {
        return nullptr;
    }
    const auto chunk = region->second.find(chunkKey);
    return chunk == region->second.end() ? nullptr : chunk->second;
}

// The returned pointer is copied under the lock, so the chunk stays alive for the caller even if
// it is removed right afterwards.
std::shared_ptr<Chunk> ChunkTable::GetChunk(const Index& regionIndex, const Index& index) const {
    std::shared_lock guard(chunkTableLock);
    return Find(regionIndex, index);
}

// Sets both ends of every link; a side without a loaded chunk gets null. The neighbour's end comes
// first because the pointer is moved away afterwards. MarkLinked waits until all sides are filled
// in. Needs the exclusive lock, as it changes other chunks too.
void ChunkTable::Link(const std::shared_ptr<Chunk>& chunk) {
    for (int32_t side = 0; side < DirectionCount; side++) {
        const auto direction = static_cast<Direction>(side);
        std::shared_ptr<Chunk> neighbour =
            Find(chunk->regionIndex, chunk->chunkIndex.GetAdjacentIndex(direction));
        if (neighbour) {
            neighbour->neighbourLinks.Set(ChunkNeighbourLinks::Opposite(direction), chunk);
        }
        chunk->neighbourLinks.Set(direction, std::move(neighbour));
    }
    chunk->neighbourLinks.MarkLinked();
}

// Takes the chunk's own links out first, then uses them to clear the link each neighbour holds
// back to it. Both halves are needed, or a neighbour would keep the removed chunk alive and
// reachable.
void ChunkTable::Unlink(Chunk& chunk) {
    const auto held = chunk.neighbourLinks.Unlink();
    for (int32_t side = 0; side < DirectionCount; side++) {
        if (held[static_cast<size_t>(side)]) {
            held[static_cast<size_t>(side)]->neighbourLinks.Set(
                ChunkNeighbourLinks::Opposite(static_cast<Direction>(side)), nullptr);
        }
    }
}

void ChunkTable::UnlinkAll() {
    for (auto& [regionKey, chunks] : allChunkData) {
        for (auto& [chunkKey, chunk] : chunks) {
            Unlink(*chunk);
        }
    }
}

// Another thread may add the region between the two locks; try_emplace then leaves its map and
// chunks as they are.
void ChunkTable::EnsureRegion(const Index& regionIndex) {
    const int64_t key = Index(regionIndex.x, 0, regionIndex.z).ComputeHash();
    {
        std::shared_lock guard(chunkTableLock);
        if (allChunkData.count(key) != 0) {
            return;
        }
    }
    std::unique_lock guard(chunkTableLock);
    allChunkData.try_emplace(key);
}

// Adding the same chunk twice changes nothing. The keys are hashed without carrying, so an index
// past the region's edge would land where lookups never search.
void ChunkTable::Add(const std::shared_ptr<Chunk>& chunk) {
    std::unique_lock guard(chunkTableLock);
    std::shared_ptr<Chunk>& entry =
        allChunkData[chunk->regionIndex.ComputeHash()][chunk->chunkIndex.ComputeHash()];
    if (entry == chunk) {
        return;
    }
    if (entry) {
        Unlink(*entry);  // replaced: it is no longer anyone's neighbour
    }
    entry = chunk;
    Link(chunk);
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
    // Unlinking needs the entry, so it precedes the erase. The erase may drop the last reference,
    // after which the caller's chunk may no longer be used.
    Unlink(*entry->second);
    region->second.erase(entry);
    // Pairs with the acquire load in Removals().
    removals.fetch_add(1, std::memory_order_release);
    return true;
}

// A snapshot in no particular order; the caller can walk it without the lock while chunks come and
// go.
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
    UnlinkAll();
    allChunkData.clear();
    // Counts one step however many chunks went, so compare the counter for change and don't read
    // it as a number of chunks.
    removals.fetch_add(1, std::memory_order_release);
}

// Never returns null: a missing record is created. The second lookup under the exclusive lock is
// needed because another thread may have made the record in between, and both must end up sharing
// one.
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

// Replaces an existing record with a new one; whoever still holds the old pointer keeps the old
// data.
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
