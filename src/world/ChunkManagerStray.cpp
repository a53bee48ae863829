// Stray data: writes aimed at chunks that do not exist yet or have not
// generated, kept per destination chunk and replayed just before it generates.

#include "framework/BrenMaths.h"
#include "world/Block.h"
#include "world/BlockDatabase.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"
#include "world/RegionIndexing.h"

namespace Delvemark {

namespace {

// Moves the chunk index by whole chunks until the coordinate lies inside.
void Normalise(int32_t& coordinate, int32_t size, int32_t& chunkCoordinate) {
    // Floor division matters for negative input. With size 16, coordinate -1 gives k = -1, so it
    // becomes -1 + 16 = 15 and the chunk index drops by one. Division that truncates toward zero
    // would give k = 0 and leave -1 outside the chunk.
    const int32_t k = BrennixFramework::BrenMaths::FloorDivide(coordinate, size);
    coordinate -= k * size;
    chunkCoordinate += k;
}

// Returns a pointer into the table itself, so it may only be used while strayLock is held. Null
// means that no list exists for the chunk, and looking it up adds no entry.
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

// Moves the list out and erases the chunk's entry, so a second replay cannot apply the same
// records again. A missing region or chunk gives an empty list.
template <typename Table>
auto TakeList(Table& table, int64_t regionKey, int64_t chunkKey) {
    using List = typename Table::mapped_type::mapped_type;
    List taken;
    const auto region = table.find(regionKey);
    if (region != table.end()) {
        const auto list = region->second.find(chunkKey);
        if (list != region->second.end()) {
            taken = std::move(list->second);
            region->second.erase(list);
        }
    }
    return taken;
}

// Returns the list by value, so the caller can go on reading it after strayLock is released.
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
    // The newest record takes over the position of the one it replaces, so the order of the other
    // records does not change.
    for (Record& existing : list) {
        if (existing.x == record.x && existing.y == record.y && existing.z == record.z) {
            existing = record;
            return;
        }
    }
    list.push_back(record);
}

}  // namespace

// Takes no lock itself: the caller must hold strayLock exclusively, as both callers below do.
void ChunkManager::AppendStrayBlock(const Index& regionIndex, const Index& chunkIndex, int32_t x,
                                    int32_t y, int32_t z, BlockType data, bool overwriteExisting) {
    int32_t cx = chunkIndex.x;
    int32_t cy = chunkIndex.y;
    int32_t cz = chunkIndex.z;
    // Coordinates may point outside the chunk. They are brought inside before the region is worked
    // out, because each step can move the chunk index, and with it the region.
    Normalise(x, chunkWidth, cx);
    Normalise(y, chunkHeight, cy);
    Normalise(z, chunkWidth, cz);
    Index local(cx, cy, cz);
    const Index region = ChunkIndexToRegion(regionIndex, local);
    // Creates the region entry and the list on first use. The chunk hash is read after
    // ChunkIndexToRegion has been given local, so a change made there reaches the key.
    auto& list = unSpawnedData[region.ComputeHash()][local.ComputeHash()];
    const RawBlockData record{x, y, z, data, overwriteExisting};
    // Only an overwriting record looks for an earlier one in its cell. Others are appended, so a
    // cell can have several, replayed in order of arrival.
    if (overwriteExisting) {
        ReplaceOrAppend(list, record);
    } else {
        list.push_back(record);
    }
}

void ChunkManager::RegisterStrayBlock(const Index& regionIndex, const Index& chunkIndex, int32_t x,
                                      int32_t y, int32_t z, BlockType data,
                                      bool overwriteExisting) {
    std::unique_lock guard(strayLock);
    AppendStrayBlock(regionIndex, chunkIndex, x, y, z, data, overwriteExisting);
}

// Returns false when the chunk can take the write, and then nothing is kept and the caller has to
// write the block itself. The test and the append share one hold of strayLock, so ReplayStrayData
// cannot take the list between them.
bool ChunkManager::KeepStrayBlockUnlessReady(const Chunk* target, const Index& regionIndex,
                                             const Index& chunkIndex, int32_t x, int32_t y,
                                             int32_t z, BlockType data, bool overwriteExisting) {
    std::unique_lock guard(strayLock);
    if (target != nullptr && !target->terrainNeedsGenerated && !target->IsRemoved()) {
        return false;
    }
    AppendStrayBlock(regionIndex, chunkIndex, x, y, z, data, overwriteExisting);
    return true;
}

// Unlike block writes, the coordinates are stored as given, so they must already be relative to
// the chunk named by chunkIndex.
void ChunkManager::RegisterStrayDirectionData(const Index& regionIndex, const Index& chunkIndex,
                                              int32_t x, int32_t y, int32_t z, Direction data) {
    Index local = chunkIndex;
    const Index region = ChunkIndexToRegion(regionIndex, local);
    std::unique_lock guard(strayLock);
    ReplaceOrAppend(unSpawnedDirectionsData[region.ComputeHash()][local.ComputeHash()],
                    RawDirectionData{x, y, z, data});
}

void ChunkManager::RegisterStrayOffsetAndScale(const Index& regionIndex, const Index& chunkIndex,
                                               int32_t x, int32_t y, int32_t z,
                                               const glm::vec3& offset, float scale) {
    Index local = chunkIndex;
    const Index region = ChunkIndexToRegion(regionIndex, local);
    std::unique_lock guard(strayLock);
    // Offset and scale form one record, so a later call for the same cell replaces both.
    ReplaceOrAppend(unSpawnedOffsetAndScaleData[region.ComputeHash()][local.ComputeHash()],
                    RawOffsetAndScaleData{x, y, z, offset, scale});
}

// A snapshot for reading: the records stay in the table for the later replay, and the shared lock
// lets several readers in together.
std::vector<RawBlockData> ChunkManager::StrayBlocks(const Index& regionIndex,
                                                    const Index& chunkIndex) const {
    Index local = chunkIndex;
    const Index region = ChunkIndexToRegion(regionIndex, local);
    std::shared_lock guard(strayLock);
    return CopyList(unSpawnedData, region.ComputeHash(), local.ComputeHash());
}

std::vector<RawDirectionData> ChunkManager::StrayDirections(const Index& regionIndex,
                                                            const Index& chunkIndex) const {
    Index local = chunkIndex;
    const Index region = ChunkIndexToRegion(regionIndex, local);
    std::shared_lock guard(strayLock);
    return CopyList(unSpawnedDirectionsData, region.ComputeHash(), local.ComputeHash());
}

std::vector<RawOffsetAndScaleData> ChunkManager::StrayOffsetsAndScales(
    const Index& regionIndex, const Index& chunkIndex) const {
    Index local = chunkIndex;
    const Index region = ChunkIndexToRegion(regionIndex, local);
    std::shared_lock guard(strayLock);
    return CopyList(unSpawnedOffsetAndScaleData, region.ComputeHash(), local.ComputeHash());
}

// The chunk's own indices are hashed directly, so they must already be in the form under which the
// register methods store their records.
bool ChunkManager::ReplayStrayData(Chunk& chunk) {
    const int64_t regionKey = chunk.regionIndex.ComputeHash();
    const int64_t chunkKey = chunk.chunkIndex.ComputeHash();
    std::vector<RawBlockData> blocks;
    std::vector<RawDirectionData> directions;
    std::vector<RawOffsetAndScaleData> placements;
    {
        // The lock covers only the taking of the lists. The writes below run without it, so a
        // stray write registered meanwhile can get the lock and starts a new list for the next
        // replay.
        std::unique_lock guard(strayLock);
        if (FindList(unSpawnedData, regionKey, chunkKey) == nullptr &&
            FindList(unSpawnedDirectionsData, regionKey, chunkKey) == nullptr &&
            FindList(unSpawnedOffsetAndScaleData, regionKey, chunkKey) == nullptr) {
            return false;
        }
        blocks = TakeList(unSpawnedData, regionKey, chunkKey);
        directions = TakeList(unSpawnedDirectionsData, regionKey, chunkKey);
        placements = TakeList(unSpawnedOffsetAndScaleData, regionKey, chunkKey);
    }
    for (const RawBlockData& record : blocks) {
        chunk.SetBlockRaw(record.x, record.y, record.z, record.data, record.overwriteExisting);
        // A block at y = 10 raises the height to at least 11, one above the block. For air, a
        // decoration in the cell above is cleared too, as its support is gone.
        if (static_cast<int32_t>(record.data) > static_cast<int32_t>(BlockType::Air)) {
            chunk.MaxBlockHeight(record.y + 1);
        } else if (chunk.GetBlock(record.x, record.y + 1, record.z).isDecoration) {
            chunk.SetBlock(record.x, record.y + 1, record.z, BlockType::Air, false, false, true,
                           false);
        }
        RunNeighbourChunkChecks(chunk, record.x, record.y, record.z, false);
    }
    // Directions and placements come after the blocks, so they apply to cells whose replayed block
    // is already there.
    for (const RawDirectionData& record : directions) {
        chunk.SetBlockDirectionSimple(record.x, record.y, record.z, record.data);
    }
    for (const RawOffsetAndScaleData& record : placements) {
        chunk.SetDecorationOffsetAndScale(record.x, record.y, record.z, record.offset,
                                          record.scale);
    }
    // True only if block records were replayed; directions or placements alone give false.
    return !blocks.empty();
}

}  // namespace Delvemark
