#pragma once

#include "generation/BlockWriter.h"
#include "world/Chunk.h"

namespace Delvemark::Generators {

// Writes straight through a chunk's own block operations, which forward into
// neighbours and keep writes for missing chunks as stray data. For shapes
// and trees made in play (a sapling growing on the main thread); world
// generation writes through a GenerationWriter instead.
class ChunkBlockWriter final : public BlockWriter {
public:
    explicit ChunkBlockWriter(Chunk& chunk)
        : chunk(chunk), origin{chunk.indexX, chunk.indexY, chunk.indexZ, chunk.chunkIndex.y} {}

    const ChunkOrigin& Origin() const override { return origin; }
    BlockType GetBlockType(int32_t x, int32_t y, int32_t z) override {
        return chunk.GetBlockType(x, y, z);
    }
    void SetBlock(int32_t x, int32_t y, int32_t z, BlockType data, bool updateMesh, bool asPriority,
                  bool overwriteExisting, bool caveGeneration) override {
        chunk.SetBlock(x, y, z, data, updateMesh, asPriority, overwriteExisting, caveGeneration);
    }
    void SetBlockDirection(int32_t x, int32_t y, int32_t z, Direction direction) override {
        chunk.SetBlockDirection(x, y, z, direction);
    }

private:
    Chunk& chunk;
    ChunkOrigin origin;
};

}  // namespace Delvemark::Generators
