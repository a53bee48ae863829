/*
 * Works out the ground height and biome of a world column by running the terrain generator's own
 * column steps for its whole chunk column, then keeps the copied result in a hash map. At turns
 * world coordinates into a chunk column and a cell, ColumnsOf finds or computes that column, and
 * the ground, water and sand questions are answered from it. Kept columns store biomes as byte
 * indices into one shared table, so the table and the columns counted in it have to be dropped
 * together.
 */
#include "generation/TerrainPrediction.h"

#include <algorithm>
#include <cmath>

#include "framework/BrenMaths.h"
#include "generation/Biome.h"
#include "generation/ForgetOlderHalf.h"
#include "generation/TerrainGenerator.h"

using BrennixFramework::BrenMaths;

namespace Delvemark::Generators {

TerrainPrediction::TerrainPrediction(TerrainGenerator& terrain, int32_t chunkWidth,
                                     int32_t seaLevel)
    : terrain(terrain), chunkWidth(chunkWidth), seaLevel(seaLevel) {}

const TerrainPrediction::ChunkColumn& TerrainPrediction::ColumnsOf(int32_t chunkX, int32_t chunkZ) {
    // The casts through uint32_t stop a negative chunkX from sign-extending over the half that
    // holds chunkZ: chunk (-1, 2) gives 0x00000002FFFFFFFF.
    const uint64_t key = static_cast<uint64_t>(static_cast<uint32_t>(chunkX)) |
                         (static_cast<uint64_t>(static_cast<uint32_t>(chunkZ)) << 32);
    // A repeat of the previous lookup leaves lastUse alone, since that column already carries the
    // newest count.
    if (last != nullptr && key == lastKey) {
        return *last;
    }
    auto found = chunkColumns.find(key);
    if (found == chunkColumns.end()) {
        // Room is made before the new column is inserted, so it cannot be among those forgotten.
        // `last` may dangle from here until it is set again below.
        if (chunkColumns.size() >= capacity) {
            ForgetOlderHalf(chunkColumns, [](const ChunkColumn& kept) { return kept.lastUse; });
        }
        // The terrain pass's own steps: biomes, heights and smoothing.
        terrain.PrepareColumns(chunkX * chunkWidth, chunkZ * chunkWidth);
        ChunkColumn made;
        const auto cells = static_cast<size_t>(chunkWidth * chunkWidth);
        made.ground.resize(cells);
        made.biomes.resize(cells);
        for (int32_t z = 0; z < chunkWidth; z++) {
            for (int32_t x = 0; x < chunkWidth; x++) {
                made.ground[static_cast<size_t>(x + z * chunkWidth)] = terrain.GroundHeight(x, z);
            }
        }
        // Filled again should the table start afresh on the way: one chunk
        // column's biomes always fit it.
        uint64_t startedAt = 0;
        // With 250 biomes in the table and 10 new ones in this column, the seventh new one clears
        // the table and the indices already written mean nothing. The second round numbers the
        // whole column against the new table. `made` is still local, so the clearing does not
        // touch it.
        do {
            startedAt = tableStarts;
            for (int32_t z = 0; z < chunkWidth; z++) {
                for (int32_t x = 0; x < chunkWidth; x++) {
                    made.biomes[static_cast<size_t>(x + z * chunkWidth)] =
                        BiomeIndex(terrain.ColumnBiome(x, z));
                }
            }
        } while (startedAt != tableStarts);
        columnsMade++;
        found = chunkColumns.emplace(key, std::move(made)).first;
    }
    found->second.lastUse = ++uses;
    lastKey = key;
    // Later insertions do not move map elements, so this pointer holds until its entry is erased.
    last = &found->second;
    return found->second;
}

uint8_t TerrainPrediction::BiomeIndex(Biomes::Biome* biome) {
    const auto found = std::find(biomeTable.begin(), biomeTable.end(), biome);
    if (found != biomeTable.end()) {
        return static_cast<uint8_t>(found - biomeTable.begin());
    }
    // Indices 0 to 255 fit the byte, so the 257th distinct record triggers the restart.
    if (biomeTable.size() > 255) {
        // More biome records than a byte counts: start afresh, forgetting
        // the columns that count in the old table.
        chunkColumns.clear();
        last = nullptr;
        biomeTable.clear();
        tableStarts++;
    }
    biomeTable.push_back(biome);
    return static_cast<uint8_t>(biomeTable.size() - 1);
}

TerrainPrediction::Column TerrainPrediction::At(int32_t worldX, int32_t worldZ) {
    // Rounding down matters left of zero: with width 16, world x -1 is chunk -1, local 15, where
    // truncation would give chunk 0 and local -1.
    const int32_t chunkX = BrenMaths::FloorDivide(worldX, chunkWidth);
    const int32_t chunkZ = BrenMaths::FloorDivide(worldZ, chunkWidth);
    const ChunkColumn& columns = ColumnsOf(chunkX, chunkZ);
    const auto cell = static_cast<size_t>((worldX - chunkX * chunkWidth) +
                                          (worldZ - chunkZ * chunkWidth) * chunkWidth);
    return {columns.ground[cell], BiomeOf(columns, cell)};
}

size_t TerrainPrediction::KeptBytes() const {
    const auto cells = static_cast<size_t>(chunkWidth * chunkWidth);
    const size_t perColumn =
        sizeof(ChunkColumn) + 2 * sizeof(void*) + cells * (sizeof(double) + sizeof(uint8_t));
    return chunkColumns.size() * perColumn;
}

int32_t TerrainPrediction::NaturalGround(int32_t worldX, int32_t worldZ) {
    return NaturalGroundAt(At(worldX, worldZ).ground);
}

// A ground of 64.3 gives 64, and exactly 64.0 gives 63.
int32_t TerrainPrediction::NaturalGroundAt(double ground) {
    // The surface block is the one whose y lies in [g - 1, g).
    return BrenMaths::ToInt(std::ceil(ground)) - 1;
}

bool TerrainPrediction::MayBeWaterOrSand(int32_t worldX, int32_t worldY, int32_t worldZ) {
    return MayBeWaterOrSand(At(worldX, worldZ), worldY);
}

bool TerrainPrediction::MayBeWaterOrSand(const Column& column, int32_t worldY) const {
    const double y = static_cast<double>(worldY);
    // The terrain's water rule, exactly.
    if (worldY < seaLevel && column.ground < y && column.ground < static_cast<double>(seaLevel)) {
        return true;
    }
    // Sand can only lie below the ground height; from here on y < ground holds.
    if (column.biome == nullptr || !(y < column.ground)) {
        return false;
    }
    const Biomes::Biome& biome = *column.biome;
    if (biome.stoneBlock == BlockType::Sand) {
        return true;
    }
    if (biome.grassBlock == BlockType::Sand && y >= column.ground - 1.0) {
        return true;
    }
    // With ground 70.5 and a maximum dirt depth of 4, y from 67 to 70 counts.
    return biome.dirtBlock == BlockType::Sand &&
           y >= column.ground - static_cast<double>(biome.maxDirtLayerHeight);
}

}  // namespace Delvemark::Generators
