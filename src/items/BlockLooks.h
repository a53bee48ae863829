#pragma once

#include "world/BlockType.h"
#include "world/Index.h"

namespace Delvemark {

class ChunkManager;

// Writes the look of a furnace or chest into its cell (main thread). False
// while the cell cannot be written yet: its chunk is not loaded, is still
// being generated or read from disk, or a worker is busy with it; the
// caller keeps the look and tries again on a later frame.
class BlockLooks {
public:
    virtual ~BlockLooks() = default;
    virtual bool TrySetBlock(const Index& regionIndex, const Index& chunkIndex,
                             const Index& localIndex, BlockType type) = 0;
    // The type in the cell, or Uncalculated when its chunk is not available.
    virtual BlockType BlockAt(const Index& regionIndex, const Index& chunkIndex,
                              const Index& localIndex) = 0;
};

// The looks written into the chunk manager's chunks: only into a chunk whose
// blocks are all there, and while no worker holds it.
class ChunkBlockLooks : public BlockLooks {
public:
    explicit ChunkBlockLooks(ChunkManager& manager) : manager(manager) {}
    bool TrySetBlock(const Index& regionIndex, const Index& chunkIndex, const Index& localIndex,
                     BlockType type) override;
    BlockType BlockAt(const Index& regionIndex, const Index& chunkIndex,
                      const Index& localIndex) override;

private:
    ChunkManager& manager;
};

}  // namespace Delvemark
