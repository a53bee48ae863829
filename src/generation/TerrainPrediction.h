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
    // The same for a column whose smoothed ground height is `ground`.
    static int32_t NaturalGroundAt(double ground);
    // Whether the terrain puts water at this block, or may put sand there (the
    // depth of a biome's sand layer is drawn block by block, so every block of
    // the band it may reach counts).
    bool MayBeWaterOrSand(int32_t worldX, int32_t worldY, int32_t worldZ);

    // One column's ground height and biome, for looking at many of its
    // blocks: the same answers as above.
    struct Column {
        double ground;
        const Biomes::Biome* biome;
    };
    Column At(int32_t worldX, int32_t worldZ);
    bool MayBeWaterOrSand(const Column& column, int32_t worldY) const;

    // The smoothed ground heights and the biomes of every column of one
    // chunk column (x + z * chunkWidth), exactly as the terrain pass works
    // them out: the natural chunks of every row of the column are made from
    // them. Valid until the next call that may work out another column.
    struct ChunkColumn {
        std::vector<double> ground;
        // Each column's biome as its place in `biomeTable` (a world has a
        // few dozen biomes at most), so a kept chunk column stays small.
        std::vector<uint8_t> biomes;
        uint64_t lastUse = 0;
    };
    const ChunkColumn& ColumnsOf(int32_t chunkX, int32_t chunkZ);
    Biomes::Biome* BiomeOf(const ChunkColumn& column, size_t cell) const {
        return biomeTable[column.biomes[cell]];
    }

    // Chunk columns kept; the less recently used half is forgotten beyond it.
    size_t capacity = 1024;
    // Chunk columns worked out, including again after being forgotten.
    int64_t columnsMade = 0;
    // Chunk columns kept now, and about how many bytes they take.
    size_t ColumnCount() const { return chunkColumns.size(); }
    size_t KeptBytes() const;

private:
    TerrainGenerator& terrain;
    int32_t chunkWidth;
    int32_t seaLevel;
    // Columns of the chunk columns looked at, by chunk column.
    uint8_t BiomeIndex(Biomes::Biome* biome);

    std::unordered_map<uint64_t, ChunkColumn> chunkColumns;
    std::vector<Biomes::Biome*> biomeTable;
    uint64_t tableStarts = 0;
    uint64_t uses = 0;
    uint64_t lastKey = 0;
    const ChunkColumn* last = nullptr;
};

}  // namespace Delvemark::Generators
