/*
 * Holds block, direction and offset-and-scale writes for chunks that cannot take them yet, in
 * three tables keyed by region hash and then chunk hash. Registering first carries the chunk index
 * into the region that holds it, so callers that name one chunk from different regions reach the
 * same list. Take later moves a chunk's three lists out in one locked step, while the readers copy
 * a list and leave it in place. Writers, Take and Clear hold strayLock exclusively; the readers
 * share it.
 */
#include "world/StrayWrites.h"

#include <mutex>

#include "framework/BrenMaths.h"
#include "world/Chunk.h"
#include "world/RegionIndexing.h"

namespace Delvemark {

namespace {

// Moves the chunk index by whole chunks until the coordinate lies inside.
void Normalise(int32_t& coordinate, int32_t size, int32_t& chunkCoordinate) {
    // Floor division also covers negative values: coordinate -1 with size 16 gives k = -1, so the
    // coordinate becomes 15 and the chunk moves back by one.
    const int32_t k = BrennixFramework::BrenMaths::FloorDivide(coordinate, size);
    coordinate -= k * size;
    chunkCoordinate += k;
}

// Uses find, since operator[] would insert empty entries. The pointer may be used only while
// strayLock is held, because another thread can erase the list afterwards.
template <typename Table>
auto* FindList(Table& table, int64_t regionKey, int64_t chunkKey) {
    using List = typename Table::mapped_type::mapped_type;
    const auto region = table.find(regionKey);
    if (region == table.end()) {
        return static_cast<List*>(nullptr);
    }
    const auto list = region->second.find(chunkKey);
    return list == region->second.end() ? static_cast<List*>(nullptr) : &list->second;
}

template <typename Table>
auto TakeList(Table& table, int64_t regionKey, int64_t chunkKey) {
    using List = typename Table::mapped_type::mapped_type;
    List taken;
    const auto region = table.find(regionKey);
    if (region != table.end()) {
        const auto list = region->second.find(chunkKey);
        if (list != region->second.end()) {
            taken = std::move(list->second);
            // The chunk's entry goes too, so a second Take gets nothing; the region's entry stays,
            // even when empty.
            region->second.erase(list);
        }
    }
    return taken;
}

template <typename Table>
auto CopyList(const Table& table, int64_t regionKey, int64_t chunkKey) {
    using List = typename Table::mapped_type::mapped_type;
    const auto region = table.find(regionKey);
    if (region == table.end()) {
        return List{};
    }
    const auto list = region->second.find(chunkKey);
    return list == region->second.end() ? List{} : list->second;
}

// A record for the same cell is replaced; otherwise the record is appended.
template <typename Record>
void ReplaceOrAppend(std::vector<Record>& list, const Record& record) {
    for (Record& existing : list) {
        // Only the cell is compared, and the replacement keeps the old record's place in the
        // order.
        if (existing.x == record.x && existing.y == record.y && existing.z == record.z) {
            existing = record;
            return;
        }
    }
    list.push_back(record);
}

}  // namespace

StrayWrites::StrayWrites(int32_t chunkWidth, int32_t chunkHeight, int32_t regionSize)
    : chunkWidth(chunkWidth), chunkHeight(chunkHeight), regionSize(regionSize) {
    unSpawnedData.reserve(4);
    unSpawnedDirectionsData.reserve(4);
    unSpawnedOffsetAndScaleData.reserve(4);
}

Index StrayWrites::Region(const Index& regionIndex, Index& chunkIndex) const {
    return ChunkIndexToRegion(regionIndex, chunkIndex, regionSize);
}

std::pair<int64_t, int64_t> StrayWrites::Keys(const Index& regionIndex,
                                              const Index& chunkIndex) const {
    Index local = chunkIndex;
    const Index region = Region(regionIndex, local);
    // Hashed only after Region has rewritten local; earlier, the key would be that of the
    // uncarried index.
    return {region.ComputeHash(), local.ComputeHash()};
}

// The caller holds strayLock. Block coordinates are settled before the region because they can
// push the chunk across a region border: with chunk width and region size 16, x = -1 in chunk 0 of
// region 0 becomes x = 15 in chunk 15 of region -1.
void StrayWrites::AppendStrayBlock(const Index& regionIndex, const Index& chunkIndex, int32_t x,
                                   int32_t y, int32_t z, BlockType data, bool overwriteExisting) {
    int32_t cx = chunkIndex.x;
    int32_t cy = chunkIndex.y;
    int32_t cz = chunkIndex.z;
    Normalise(x, chunkWidth, cx);
    Normalise(y, chunkHeight, cy);
    Normalise(z, chunkWidth, cz);
    Index local(cx, cy, cz);
    const Index region = Region(regionIndex, local);
    auto& list = unSpawnedData[region.ComputeHash()][local.ComputeHash()];
    const RawBlockData record{x, y, z, data, overwriteExisting};
    // An overwriting write replaces the first record of its cell; a non-overwriting one is
    // appended even when the cell has a record, leaving the earlier one as it was.
    if (overwriteExisting) {
        ReplaceOrAppend(list, record);
    } else {
        list.push_back(record);
    }
}

void StrayWrites::RegisterStrayBlock(const Index& regionIndex, const Index& chunkIndex, int32_t x,
                                     int32_t y, int32_t z, BlockType data, bool overwriteExisting) {
    std::unique_lock guard(strayLock);
    AppendStrayBlock(regionIndex, chunkIndex, x, y, z, data, overwriteExisting);
}

bool StrayWrites::KeepStrayBlockUnlessReady(const Chunk* target, const Index& regionIndex,
                                            const Index& chunkIndex, int32_t x, int32_t y,
                                            int32_t z, BlockType data, bool overwriteExisting) {
    // Held across the test and the append: otherwise Take could empty the list in between and miss
    // this record.
    std::unique_lock guard(strayLock);
    // False means nothing was kept and the caller has to write to the target itself. The null test
    // comes first because the others read the chunk.
    if (target != nullptr && !target->pipeline.TerrainNeedsGenerated() && !target->IsRemoved()) {
        return false;
    }
    AppendStrayBlock(regionIndex, chunkIndex, x, y, z, data, overwriteExisting);
    return true;
}

// Unlike block writes, x, y and z are stored as passed and only the chunk index is carried, so the
// cell must already be local to the chunk.
void StrayWrites::RegisterStrayDirectionData(const Index& regionIndex, const Index& chunkIndex,
                                             int32_t x, int32_t y, int32_t z, Direction data) {
    Index local = chunkIndex;
    const Index region = Region(regionIndex, local);
    std::unique_lock guard(strayLock);
    ReplaceOrAppend(unSpawnedDirectionsData[region.ComputeHash()][local.ComputeHash()],
                    RawDirectionData{x, y, z, data});
}

void StrayWrites::RegisterStrayOffsetAndScale(const Index& regionIndex, const Index& chunkIndex,
                                              int32_t x, int32_t y, int32_t z,
                                              const glm::vec3& offset, float scale) {
    Index local = chunkIndex;
    const Index region = Region(regionIndex, local);
    std::unique_lock guard(strayLock);
    ReplaceOrAppend(unSpawnedOffsetAndScaleData[region.ComputeHash()][local.ComputeHash()],
                    RawOffsetAndScaleData{x, y, z, offset, scale});
}

std::vector<RawBlockData> StrayWrites::StrayBlocks(const Index& regionIndex,
                                                   const Index& chunkIndex) const {
    const auto [regionKey, chunkKey] = Keys(regionIndex, chunkIndex);
    // Computing the keys touches no table and needs no lock. The result is a copy, usable after
    // the lock is released.
    std::shared_lock guard(strayLock);
    return CopyList(unSpawnedData, regionKey, chunkKey);
}

std::vector<RawDirectionData> StrayWrites::StrayDirections(const Index& regionIndex,
                                                           const Index& chunkIndex) const {
    const auto [regionKey, chunkKey] = Keys(regionIndex, chunkIndex);
    std::shared_lock guard(strayLock);
    return CopyList(unSpawnedDirectionsData, regionKey, chunkKey);
}

std::vector<RawOffsetAndScaleData> StrayWrites::StrayOffsetsAndScales(
    const Index& regionIndex, const Index& chunkIndex) const {
    const auto [regionKey, chunkKey] = Keys(regionIndex, chunkIndex);
    std::shared_lock guard(strayLock);
    return CopyList(unSpawnedOffsetAndScaleData, regionKey, chunkKey);
}

// The indices are hashed as given, without the carry made in Keys, so the chunk index must already
// lie inside its region and the region must have y = 0. With region size 16, a write registered
// for chunk 16 of region 0 is kept under chunk 0 of region 1.
StrayWrites::Records StrayWrites::Take(const Index& regionIndex, const Index& chunkIndex) {
    const int64_t regionKey = regionIndex.ComputeHash();
    const int64_t chunkKey = chunkIndex.ComputeHash();
    Records records;
    std::unique_lock guard(strayLock);
    if (FindList(unSpawnedData, regionKey, chunkKey) == nullptr &&
        FindList(unSpawnedDirectionsData, regionKey, chunkKey) == nullptr &&
        FindList(unSpawnedOffsetAndScaleData, regionKey, chunkKey) == nullptr) {
        return records;
    }
    records.blocks = TakeList(unSpawnedData, regionKey, chunkKey);
    records.directions = TakeList(unSpawnedDirectionsData, regionKey, chunkKey);
    records.placements = TakeList(unSpawnedOffsetAndScaleData, regionKey, chunkKey);
    return records;
}

void StrayWrites::Clear() {
    // One lock covers all three tables, so no Take finds some cleared and others still filled.
    std::unique_lock guard(strayLock);
    unSpawnedData.clear();
    unSpawnedDirectionsData.clear();
    unSpawnedOffsetAndScaleData.clear();
}

}  // namespace Delvemark
