#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "generation/ChunkKey.h"
#include "world/BlockType.h"

namespace Delvemark::Biomes {
class Biome;
}

namespace Delvemark::Generators {

// A chunk as the seed makes it before anything grows on it: the terrain's
// blocks with the caves and ravines of every chunk around already carved.
// Features decide where they stand from this, never from the chunks loaded
// so far, so what they make does not depend on the order of generation.
struct NaturalChunk {
    ChunkPlace place;
    int32_t indexX = 0, indexY = 0, indexZ = 0;
    int32_t width = 0, height = 0;
    // Raw index order (x + z * width + y * width * width).
    std::vector<uint8_t> blocks;
    // Whether a carver emptied the cell (a carved cell overwrites whatever a
    // chunk held before it generated; terrain fills only empty cells). Both
    // lists may end early, below the rows nothing wrote.
    std::vector<bool> carved;
    // Column biomes, x + z * width.
    std::vector<Biomes::Biome*> biomes;
    // What the terrain's row loop leaves as the chunk's highest row bound,
    // and the highest carved row + 1 (0 when none).
    int32_t terrainMaxBlockHeight = 0;
    int32_t carvedMaxBlockHeight = 0;
    // Rows from the bottom the terrain wrote; every cell above is untouched.
    int32_t terrainRows = 0;

    int32_t Raw(int32_t x, int32_t y, int32_t z) const { return x + z * width + y * width * width; }
    bool Contains(int32_t x, int32_t y, int32_t z) const {
        return x >= 0 && x < width && y >= 0 && y < height && z >= 0 && z < width;
    }
    void Set(size_t raw, BlockType type) { blocks[raw] = static_cast<uint8_t>(type); }
    // Cells past the kept rows (see KeepWrittenRows) are untouched.
    BlockType At(size_t raw) const {
        return raw < blocks.size() ? static_cast<BlockType>(blocks[raw]) : BlockType::Uncalculated;
    }
    BlockType At(int32_t x, int32_t y, int32_t z) const {
        return At(static_cast<size_t>(Raw(x, y, z)));
    }
    // Once terrain and carvers are done: keeps only the rows they wrote, as
    // every cell above is untouched. A chunk above the ground keeps nothing,
    // and the many natural chunks kept around the view stay small.
    void KeepWrittenRows() {
        const auto rows = static_cast<size_t>(std::max(terrainRows, carvedMaxBlockHeight));
        const size_t cells =
            std::min(blocks.size(), rows * static_cast<size_t>(width) * static_cast<size_t>(width));
        blocks.resize(cells);
        blocks.shrink_to_fit();
        carved.resize(cells);
        carved.shrink_to_fit();
    }
    void Reset(ChunkPlace at, int32_t chunkWidth, int32_t chunkHeight) {
        place = at;
        width = chunkWidth;
        height = chunkHeight;
        indexX = at.x * chunkWidth;
        indexY = at.row * chunkHeight;
        indexZ = at.z * chunkWidth;
        const auto cells = static_cast<size_t>(chunkWidth * chunkWidth * chunkHeight);
        blocks.assign(cells, static_cast<uint8_t>(BlockType::Uncalculated));
        carved.assign(cells, false);
        biomes.assign(static_cast<size_t>(chunkWidth * chunkWidth), nullptr);
        terrainMaxBlockHeight = 0;
        carvedMaxBlockHeight = 0;
        terrainRows = 0;
    }
};

}  // namespace Delvemark::Generators
