#pragma once

#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

#include "world/HeightMapData.h"
#include "world/Index.h"

namespace Delvemark {

class Chunk;

// The loaded chunks by region and chunk index, and the ground-height record of
// every chunk column. Any thread looks up; the main thread (and the streaming
// thread, for empty region maps) adds and removes. One reader-writer lock per
// table: a lookup never sees a half-made entry.
class ChunkTable {
public:
    ChunkTable(int32_t chunkWidth, int32_t regionSize);

    // Region and index may step past a region's edge; carried into the
    // neighbour region. Two probes on precomputed keys, no allocation.
    std::shared_ptr<Chunk> GetChunk(const Index& regionIndex, const Index& index) const;
    // Region and index already inside the region's range.
    void Add(const std::shared_ptr<Chunk>& chunk);
    // Only the chunk's own entry: a newer chunk at the same place stays.
    bool Remove(const Chunk& chunk);
    // Makes sure there is a (possibly empty) map for the region.
    void EnsureRegion(const Index& regionIndex);
    std::vector<std::shared_ptr<Chunk>> AllChunks() const;
    size_t ChunkCount() const;
    void ClearChunks();

    // ---- height records (one per chunk column; y of the chunk index ignored)
    std::shared_ptr<HeightMapData> GetHeightMap(const Index& regionIndex, const Index& chunkIndex);
    void CreateHeightMapData(const Index& regionIndex, const Index& chunkIndex);
    bool HasHeightMap(const Index& regionIndex, const Index& chunkIndex) const;
    void ClearHeightMaps();

private:
    template <typename Entry>
    using Table = std::unordered_map<int64_t, std::unordered_map<int64_t, Entry>>;

    const int32_t chunkWidth;
    const int32_t regionSize;
    mutable std::shared_mutex chunkTableLock;
    Table<std::shared_ptr<Chunk>> allChunkData;
    mutable std::shared_mutex heightMapLock;
    Table<std::shared_ptr<HeightMapData>> heightMapData;
};

}  // namespace Delvemark
