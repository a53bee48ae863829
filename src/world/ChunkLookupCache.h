#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "world/BlockType.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"
#include "world/Index.h"

namespace Delvemark {

// Block reads at world positions for a run of reads that mostly fall into
// one chunk (an animal's frame, a frame of light commands): the chunk last
// found is kept, so only a read in another chunk goes through the shared
// table and its lock. Each read finds the chunk exactly as
// ChunkManager::GetChunkAtPosition would.
//
// Main thread only, and only within one stretch of its work: chunks leave
// the table on the main thread alone, so a chunk found stays the one the
// table holds until the caller lets the main thread go on (Clear). A miss
// is never kept: a worker may add the chunk before the next read.
class ChunkLookupCache {
public:
    explicit ChunkLookupCache(const ChunkManager* chunks) : chunks(chunks) {}

    // The chunk GetChunkAtPosition(position) gives; null when none is loaded.
    const Chunk* ChunkAt(const glm::vec3& position) { return ChunkAtBlock(Index(position)); }
    const Chunk* ChunkAtBlock(const Index& block) {
        if (chunks == nullptr) {
            return nullptr;
        }
        const Index index = chunks->PositionToChunkIndex(block);
        if (!chunk || !(index == chunkIndex)) {
            chunk = chunks->GetChunk(Index(0, 0, 0), index);
            chunkIndex = index;
        }
        return chunk.get();
    }
    // The type at a world block position (Uncalculated where no chunk is loaded).
    BlockType TypeAtBlock(const Index& block) {
        const Chunk* found = ChunkAtBlock(block);
        if (found == nullptr) {
            return BlockType::Uncalculated;
        }
        return found->GetBlockType(
            Index(block.x - found->indexX, block.y - found->indexY, block.z - found->indexZ));
    }
    void Clear() { chunk.reset(); }

private:
    const ChunkManager* chunks;
    Index chunkIndex;
    std::shared_ptr<Chunk> chunk;
};

}  // namespace Delvemark
