#pragma once

#include <cstdint>
#include <shared_mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "world/BlockType.h"
#include "world/Direction.h"
#include "world/Index.h"
#include "world/StrayData.h"

namespace Delvemark {

class Chunk;

// Writes aimed at chunks that do not exist yet or have not generated, kept per
// destination chunk and handed over just before it generates. Any thread may
// register; the generation worker takes a chunk's records. One lock guards the
// three tables.
class StrayWrites {
public:
    StrayWrites(int32_t chunkWidth, int32_t chunkHeight, int32_t regionSize);

    // The records of one chunk, in the order they were kept.
    struct Records {
        std::vector<RawBlockData> blocks;
        std::vector<RawDirectionData> directions;
        std::vector<RawOffsetAndScaleData> placements;
    };

    // Coordinates outside the chunk move the chunk index by whole chunks first.
    void RegisterStrayBlock(const Index& regionIndex, const Index& chunkIndex, int32_t x, int32_t y,
                            int32_t z, BlockType data, bool overwriteExisting);
    void RegisterStrayDirectionData(const Index& regionIndex, const Index& chunkIndex, int32_t x,
                                    int32_t y, int32_t z, Direction data);
    void RegisterStrayOffsetAndScale(const Index& regionIndex, const Index& chunkIndex, int32_t x,
                                     int32_t y, int32_t z, const glm::vec3& offset, float scale);
    // The forwarding write's stray fallback: keeps the write for the target
    // unless the target exists, has generated and is still loaded. Decided
    // under the stray lock, so a write racing the target's generation is
    // either replayed or written directly, never lost.
    bool KeepStrayBlockUnlessReady(const Chunk* target, const Index& regionIndex,
                                   const Index& chunkIndex, int32_t x, int32_t y, int32_t z,
                                   BlockType data, bool overwriteExisting);
    // Removes and returns what was kept for a chunk (generation worker).
    Records Take(const Index& regionIndex, const Index& chunkIndex);

    // Copies of the records kept for a chunk (tests, tools).
    std::vector<RawBlockData> StrayBlocks(const Index& regionIndex, const Index& chunkIndex) const;
    std::vector<RawDirectionData> StrayDirections(const Index& regionIndex,
                                                  const Index& chunkIndex) const;
    std::vector<RawOffsetAndScaleData> StrayOffsetsAndScales(const Index& regionIndex,
                                                             const Index& chunkIndex) const;

    void Clear();

private:
    template <typename Entry>
    using Table = std::unordered_map<int64_t, std::unordered_map<int64_t, Entry>>;

    void AppendStrayBlock(const Index& regionIndex, const Index& chunkIndex, int32_t x, int32_t y,
                          int32_t z, BlockType data, bool overwriteExisting);
    Index Region(const Index& regionIndex, Index& chunkIndex) const;
    // The table keys of a chunk, its index carried into the region that holds it.
    std::pair<int64_t, int64_t> Keys(const Index& regionIndex, const Index& chunkIndex) const;

    const int32_t chunkWidth;
    const int32_t chunkHeight;
    const int32_t regionSize;
    mutable std::shared_mutex strayLock;
    Table<std::vector<RawBlockData>> unSpawnedData;
    Table<std::vector<RawDirectionData>> unSpawnedDirectionsData;
    Table<std::vector<RawOffsetAndScaleData>> unSpawnedOffsetAndScaleData;
};

}  // namespace Delvemark
