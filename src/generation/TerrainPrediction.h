#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "world/BlockType.h"

namespace Delvemark::Biomes {
class Biome;
}

namespace Delvemark::Generators {

class TerrainGenerator;

// What the terrain pass puts, or will put, in any column of the world,
// computed from the seed alone: its smoothed ground height and its biome.
// The carvers decide with it where the sea and the beaches are, so a tunnel
// stops at the same place whether or not the chunk it runs into has been
// generated yet. Generation worker only.
class TerrainPrediction {
public:
    TerrainPrediction(TerrainGenerator& terrain, int32_t chunkWidth, int32_t seaLevel);

    // The world height of the column's natural surface block.
    int32_t NaturalGround(int32_t worldX, int32_t worldZ);
    // Whether the terrain puts water at this block, or may put sand there (the
    // depth of a biome's sand layer is drawn block by block, so every block of
    // the band it may reach counts).
    bool MayBeWaterOrSand(int32_t worldX, int32_t worldY, int32_t worldZ);

    // Chunk columns kept; the less recently used half is forgotten beyond it.
    size_t capacity = 1024;

private:
    struct Column {
        double ground = 0.0;
        const Biomes::Biome* biome = nullptr;
    };
    struct Kept {
        std::vector<Column> columns;
        uint64_t lastUse = 0;
    };
    const Column& At(int32_t worldX, int32_t worldZ);

    TerrainGenerator& terrain;
    int32_t chunkWidth;
    int32_t seaLevel;
    // Columns of the chunk columns looked at, by chunk column.
    std::unordered_map<uint64_t, Kept> chunkColumns;
    uint64_t uses = 0;
    uint64_t lastKey = 0;
    const std::vector<Column>* last = nullptr;
};

}  // namespace Delvemark::Generators
