#pragma once

#include <cstdint>
#include <vector>

#include "framework/Random.h"
#include "generation/ChunkGenerationPass.h"
#include "generation/NaturalChunk.h"
#include "generation/SimplexNoise.h"
#include "generation/WorldSettings.h"
#include "world/BlockType.h"
#include "world/ChunkServices.h"
#include "world/WorldSeed.h"

namespace Delvemark::Biomes {
class Biome;
class BiomeManager;
}  // namespace Delvemark::Biomes

namespace Delvemark {
class Chunk;
}

namespace Delvemark::Generators {

class NaturalSource;

// Fills a new chunk with its natural blocks: a ground height per column from
// simplex noise and the column's biome, smoothed over a small neighbourhood,
// then bedrock, stone, dirt, the surface block, water below sea level and air,
// row by row from the bottom.
//
// All of this is working state of one world (the height map, the biome
// arrays, whether any block was generated yet, the shared biome records it
// writes into): it belongs to that world's generation context and is used by
// the generation worker alone, one chunk at a time.
class TerrainGenerator : public TerrainGeneration {
public:
    static constexpr int32_t TerrainRandomSeed = 2822768;

    TerrainGenerator(Biomes::BiomeManager& biomeManager, const WorldSettings& settings,
                     BrennixFramework::Random& threadedRandom, WorldSeed worldSeed,
                     int32_t chunkWidth);

    // Seeds the noise and sizes the arrays. False (with an error in the log)
    // when the settings cannot make a world.
    bool Initialise();

    // Blocks and biomes of a chunk with no saved data (taken from the natural
    // source when there is one: terrain and carving), then the later passes
    // and the chunk's first light. Chunks above the terrain get only the passes.
    void GenerateTerrain(Chunk& chunk) override;
    // Only the chunk's biome list, for chunks whose blocks come from disk.
    void CalculateBiomes(Chunk& chunk) override;
    int32_t SeaLevel() const override { return settings.seaLevel; }
    int32_t MaxTerrainHeight() const override { return settings.maxTerrainHeight; }

    // Runs after the terrain of every generated chunk, in the order added
    // (carvers, then the decorator). Not owned.
    void AddPass(ChunkGenerationPass& pass) { passes.push_back(&pass); }

    // Biomes, heights and smoothing for the chunk column whose first block is
    // world (indexX, indexZ); the first steps of GenerateTerrain. Only once
    // Initialise succeeded.
    void PrepareColumns(int32_t indexX, int32_t indexZ);
    // After PrepareColumns: the smoothed ground height and the biome of local
    // column (x, z), 0 <= x, z < chunkWidth.
    double GroundHeight(int32_t x, int32_t z) const;
    Biomes::Biome* ColumnBiome(int32_t x, int32_t z) const;

    // Where GenerateTerrain takes a chunk's natural blocks from. Not owned.
    void SetNaturalSource(NaturalSource* source) { naturals = source; }
    // The terrain's blocks and biomes of the chunk `natural` was reset for,
    // before any carving: a function of the seed and the chunk's place alone.
    void GenerateNatural(NaturalChunk& natural);
    // The same, from the column heights PrepareColumns would give (x + z *
    // chunkWidth), with the column biomes already in `natural`: every row of
    // a chunk column shares them.
    void GenerateNatural(NaturalChunk& natural, const std::vector<double>& groundHeights);
    // Writes a chunk's natural blocks into a chunk being generated: carved
    // cells always, Sand and Water over anything, the rest into empty cells.
    static void CopyNatural(const NaturalChunk& natural, Chunk& chunk);

    void GenerateHeightMap(int32_t indexX, int32_t indexZ);
    void SmoothHeightMap();
    // True when the row came out all Air.
    bool GenerateRow(NaturalChunk& natural, const double* groundHeights, int32_t y);
    BlockType GenerateBlock(NaturalChunk& natural, double groundHeight, int32_t x, int32_t y,
                            int32_t z);

    // A 0...1 factor for the tree generator; one half wherever the noise is not 0.
    float SampleNoiseRange(int32_t x, int32_t y, int32_t z) const;

    int32_t ExpandedWidth() const { return expandedWidth; }
    const std::vector<double>& HeightMap() const { return heightMap; }
    const WorldSettings& Settings() const { return settings; }

    SimplexNoise noiseValues;

private:
    int32_t MapCell(int32_t x, int32_t z) const {
        return (x + settings.smoothingSize) + expandedWidth * (z + settings.smoothingSize);
    }
    bool FitsChunk(const Chunk& chunk) const;
    void LookUpBiomes(int32_t indexX, int32_t indexZ);
    void CopyBiomes(Chunk& chunk) const;

    Biomes::BiomeManager& biomeManager;
    const WorldSettings& settings;
    BrennixFramework::Random& threadedRandom;
    WorldSeed worldSeed;
    int32_t chunkWidth;
    int32_t expandedWidth = 0;

    std::vector<double> heightMap;
    std::vector<Biomes::Biome*> biomesForGeneration;
    std::vector<int32_t> biomeHeights;
    std::vector<ChunkGenerationPass*> passes;
    NaturalSource* naturals = nullptr;
    NaturalChunk scratch;
    std::vector<double> scratchHeights;
};

}  // namespace Delvemark::Generators
