#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "world/HeightMapData.h"
#include "world/Index.h"

namespace Delvemark {

class Chunk;

// The loaded chunks by region and chunk index, and the ground-height record of
// every chunk column. Any thread looks up; the main thread (and the streaming
// thread, for empty region maps) adds and removes. One reader-writer lock per
// table: a lookup never sees a half-made entry. Adding and removing a chunk
// also sets and clears the neighbour links of it and the chunks around it
// (ChunkNeighbourLinks), so neighbour checks need not come here at all.
class ChunkTable {
public:
    ChunkTable(int32_t chunkWidth, int32_t regionSize);
    ~ChunkTable();
    ChunkTable(const ChunkTable&) = delete;
    ChunkTable& operator=(const ChunkTable&) = delete;

    // Region and index may step past a region's edge; carried into the
    // neighbour region. Two probes on precomputed keys, no allocation.
    std::shared_ptr<Chunk> GetChunk(const Index& regionIndex, const Index& index) const;
    // Region and index already inside the region's range.
    void Add(const std::shared_ptr<Chunk>& chunk);
    // Only the chunk's own entry: a newer chunk at the same place stays.
    bool Remove(const Chunk& chunk);
    // Makes sure there is a (possibly empty) map for the region. The scan
    // around the player asks for every chunk it passes, so a region that is
    // already there costs only a shared look.
    void EnsureRegion(const Index& regionIndex);
    std::vector<std::shared_ptr<Chunk>> AllChunks() const;
    // Appends the chunks `wanted` picks to `out`, looking at each under the
    // shared lock without taking a reference: a pass over the whole world that
    // keeps few of its chunks costs no copies. `wanted` must not come back
    // into the table.
    template <typename Wanted>
    void CollectChunks(Wanted&& wanted, std::vector<std::shared_ptr<Chunk>>& out) const {
        std::shared_lock guard(chunkTableLock);
        for (const auto& [regionKey, chunks] : allChunkData) {
            for (const auto& [chunkKey, chunk] : chunks) {
                if (wanted(*chunk)) {
                    out.push_back(chunk);
                }
            }
        }
    }
    size_t ChunkCount() const;
    void ClearChunks();
    // Grows whenever a chunk leaves the table: what was in reach may be missing now.
    uint64_t Removals() const { return removals.load(std::memory_order_acquire); }

    // ---- height records (one per chunk column; y of the chunk index ignored)
    std::shared_ptr<HeightMapData> GetHeightMap(const Index& regionIndex, const Index& chunkIndex);
    void CreateHeightMapData(const Index& regionIndex, const Index& chunkIndex);
    bool HasHeightMap(const Index& regionIndex, const Index& chunkIndex) const;
    void ClearHeightMaps();

private:
    template <typename Entry>
    using Table = std::unordered_map<int64_t, std::unordered_map<int64_t, Entry>>;

    // The keys of a chunk index that may step past its region's edge.
    std::pair<int64_t, int64_t> ChunkKeys(const Index& regionIndex, const Index& index) const;
    // Callers hold chunkTableLock.
    std::shared_ptr<Chunk> Find(const Index& regionIndex, const Index& index) const;
    void Link(const std::shared_ptr<Chunk>& chunk);
    static void Unlink(Chunk& chunk);
    void UnlinkAll();

    const int32_t chunkWidth;
    const int32_t regionSize;
    mutable std::shared_mutex chunkTableLock;
    Table<std::shared_ptr<Chunk>> allChunkData;
    std::atomic<uint64_t> removals{0};
    mutable std::shared_mutex heightMapLock;
    Table<std::shared_ptr<HeightMapData>> heightMapData;
};

}  // namespace Delvemark
