#include "items/BlockLooks.h"

#include <mutex>

#include "world/Chunk.h"
#include "world/ChunkManager.h"

namespace Delvemark {

bool ChunkBlockLooks::TrySetBlock(const Index& regionIndex, const Index& chunkIndex,
                                  const Index& localIndex, BlockType type) {
    const std::shared_ptr<Chunk> chunk = manager.GetChunk(regionIndex, chunkIndex);
    if (!chunk || chunk->IsRemoved() || chunk->pipeline.TerrainNeedsGenerated()) {
        return false;
    }
    // A chunk being filled from disk or by generation would write over the
    // look, or lose it: it waits for the worker to let go.
    std::unique_lock busy(chunk->workerLock, std::try_to_lock);
    if (!busy.owns_lock()) {
        return false;
    }
    chunk->SetBlock(localIndex, type, true, true, true);
    return true;
}

BlockType ChunkBlockLooks::BlockAt(const Index& regionIndex, const Index& chunkIndex,
                                   const Index& localIndex) {
    const std::shared_ptr<Chunk> chunk = manager.GetChunk(regionIndex, chunkIndex);
    if (!chunk || chunk->pipeline.TerrainNeedsGenerated()) {
        return BlockType::Uncalculated;
    }
    return chunk->GetBlockTypeSimple(localIndex.x, localIndex.y, localIndex.z);
}

}  // namespace Delvemark
