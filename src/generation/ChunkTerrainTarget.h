/*
 * Lets the terrain pass work on a chunk through the TerrainBlockTarget interface by forwarding
 * each call to the chunk it was built with. It copies nothing and keeps no state besides that
 * reference, so the chunk must outlive it.
 */
#pragma once

#include "generation/TerrainBlockTarget.h"
#include "world/Chunk.h"

namespace Delvemark::Generators {

// The terrain pass's view of a real chunk: its raw writes, its height
// record and its biome list.
class ChunkTerrainTarget final : public TerrainBlockTarget {
public:
    explicit ChunkTerrainTarget(Chunk& chunk) : chunk(chunk) {}

    int32_t IndexX() const override { return chunk.indexX; }
    int32_t IndexY() const override { return chunk.indexY; }
    int32_t IndexZ() const override { return chunk.indexZ; }
    int32_t Width() const override { return chunk.Width(); }
    int32_t Height() const override { return chunk.Height(); }
    void SetBlockRaw(int32_t x, int32_t y, int32_t z, BlockType block,
                     bool overwriteExisting) override {
        chunk.SetBlockRaw(x, y, z, block, overwriteExisting);
    }
    void MaxBlockHeight(int32_t value) override { chunk.MaxBlockHeight(value); }
    int32_t CurrentMaxBlockHeight() const override { return chunk.maxBlockHeight.load(); }
    // Hands out the chunk's own list, so whatever the caller adds or clears changes the chunk
    // directly.
    std::vector<Biomes::Biome*>& BiomeData() override { return chunk.biomeData; }

private:
    Chunk& chunk;
};

}  // namespace Delvemark::Generators
