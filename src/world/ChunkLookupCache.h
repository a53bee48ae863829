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
// Main thread only. Within one stretch of its work (until Clear) the chunk
// found is held: chunks leave the table on the main thread alone, so it
// stays the one the table holds. Between stretches only a weak reference is
// kept, and the chunk is taken again only while it is still linked into the
// table, so a chunk unloaded in between is never read and never kept alive.
// A miss is never kept: a worker may add the chunk before the next read.
class ChunkLookupCache {
public:
    explicit ChunkLookupCache(const ChunkManager* chunks) : chunks(chunks) {}

    bool Uses(const ChunkManager* manager) const { return chunks == manager; }

    // The chunk GetChunkAtPosition(position) gives; null when none is loaded.
    const Chunk* ChunkAt(const glm::vec3& position) { return ChunkAtBlock(Index(position)); }
    const Chunk* ChunkAtBlock(const Index& block) {
        if (chunks == nullptr) {
            return nullptr;
        }
        const Index index = chunks->PositionToChunkIndex(block);
        if (chunk && index == chunkIndex) {
            return chunk.get();
        }
        if (index == keptIndex) {
            std::shared_ptr<Chunk> again = kept.lock();
            if (again && again->neighbourLinks.IsLinked()) {
                chunk = std::move(again);
                chunkIndex = index;
                return chunk.get();
            }
        }
        chunk = chunks->GetChunk(Index(0, 0, 0), index);
        chunkIndex = index;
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
    // The end of a stretch: the chunk is no longer held.
    void Clear() {
        if (chunk) {
            kept = chunk;
            keptIndex = chunkIndex;
            chunk.reset();
        }
    }

private:
    const ChunkManager* chunks;
    Index chunkIndex;
    std::shared_ptr<Chunk> chunk;
    Index keptIndex;
    std::weak_ptr<Chunk> kept;
};

}  // namespace Delvemark
