#include "generation/TerrainGenerator.h"

#include <algorithm>

#include "engine/Log.h"
#include "generation/Biome.h"
#include "generation/BiomeManager.h"
#include "generation/ChunkRandomSeed.h"
#include "generation/NaturalSource.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"

namespace Delvemark::Generators {

TerrainGenerator::TerrainGenerator(Biomes::BiomeManager& biomeManager,
                                   const WorldSettings& settings,
                                   BrennixFramework::Random& threadedRandom, WorldSeed worldSeed,
                                   int32_t chunkWidth)
    : biomeManager(biomeManager),
      settings(settings),
      threadedRandom(threadedRandom),
      worldSeed(worldSeed),
      chunkWidth(chunkWidth) {}

bool TerrainGenerator::Initialise() {
    std::string problem = settings.Validate();
    if (problem.empty() && (chunkWidth < 1 || chunkWidth > 4096)) {
        problem = "the chunk width must lie in 1...4096, got " + std::to_string(chunkWidth);
    }
    if (!problem.empty()) {
        Engine::Log::Error("The terrain generator cannot start: " + problem +
                           ". The world cannot start.");
        return false;
    }
    noiseValues = SimplexNoise(worldSeed.value);
    expandedWidth = chunkWidth + 2 * settings.smoothingSize;
    const auto cells = static_cast<size_t>(expandedWidth) * static_cast<size_t>(expandedWidth);
    heightMap.assign(cells, 0.0);
    biomesForGeneration.assign(cells, nullptr);
    biomeHeights.assign(cells, 0);
    return true;
}

void TerrainGenerator::LookUpBiomes(int32_t indexX, int32_t indexZ) {
    const int32_t s = settings.smoothingSize;
    biomeManager.biomeMap.GetBiomesForGeneration(biomesForGeneration, biomeHeights, indexX - s,
                                                 indexZ - s, expandedWidth, expandedWidth);
}

void TerrainGenerator::CopyBiomes(Chunk& chunk) const {
    std::vector<Biomes::Biome*>& biomeData = chunk.biomeData;
    biomeData.resize(static_cast<size_t>(chunkWidth) * static_cast<size_t>(chunkWidth));
    for (int32_t z = 0; z < chunkWidth; z++) {
        for (int32_t x = 0; x < chunkWidth; x++) {
            biomeData[static_cast<size_t>(x + z * chunkWidth)] =
                biomesForGeneration[static_cast<size_t>(MapCell(x, z))];
        }
    }
}

void TerrainGenerator::GenerateHeightMap(int32_t indexX, int32_t indexZ) {
    const int32_t s = settings.smoothingSize;
    const Generators::NoiseData& heightNoise = biomeManager.terrainHeightNoise;
    for (int32_t i = 0; i < expandedWidth; i++) {
        // The noise is sampled one block lower in x and z than the column
        // whose biome the cell takes; worlds depend on this offset of 1.
        const auto worldZ = static_cast<double>(int64_t{i} + indexZ - s - 1);
        for (int32_t j = 0; j < expandedWidth; j++) {
            const auto worldX = static_cast<double>(int64_t{j} + indexX - s - 1);
            const auto cell = static_cast<size_t>(j + i * expandedWidth);
            Biomes::Biome& biome = *biomesForGeneration[cell];
            // The record is shared by every cell of the biome: restore this
            // cell's rainfall before the height reads it.
            biome.rainfall = biomeHeights[cell];
            biome.GenerateTerrain(worldX, worldZ, noiseValues, heightNoise, settings);
            heightMap[cell] = biome.groundHeight;
        }
    }
}

void TerrainGenerator::SmoothHeightMap() {
    const int32_t s = settings.smoothingSize;
    const int32_t a = expandedWidth;
    for (int32_t i = s; i < a - s; i++) {
        for (int32_t j = s; j < a - s; j++) {
            // The neighbours are summed row by row: row offsets k outer,
            // column offsets l inner. Double additions depend on their
            // order, and every world's heights on this one.
            double sum = 0.0;
            int32_t count = 0;
            for (int32_t k = -s; k <= s; k++) {
                for (int32_t l = -s; l <= s; l++) {
                    // Row 0 and column 0 never count as neighbours: the lower
                    // bound is 1, as worlds were always made.
                    const bool inside = i + k >= 1 && i + k < a && j + l >= 1 && j + l < a;
                    if ((k == 0 && l == 0) || !inside) {
                        continue;
                    }
                    sum += heightMap[static_cast<size_t>((j + l) + (i + k) * a)];
                    count++;
                }
            }
            // A radius of 0 has no neighbours: the height stays as it is.
            if (count == 0) {
                continue;
            }
            double& height = heightMap[static_cast<size_t>(j + i * a)];
            height = (sum / count + height) * 0.5;
        }
    }
}

void TerrainGenerator::PrepareColumns(int32_t indexX, int32_t indexZ) {
    if (heightMap.empty() || biomeManager.biomeMap.generatedBiomes == nullptr) {
        return;  // not initialised: nothing to compute from
    }
    LookUpBiomes(indexX, indexZ);
    GenerateHeightMap(indexX, indexZ);
    for (int32_t pass = 0; pass < settings.smoothingPasses; pass++) {
        SmoothHeightMap();
    }
}

double TerrainGenerator::GroundHeight(int32_t x, int32_t z) const {
    return heightMap[static_cast<size_t>(MapCell(x, z))];
}

Biomes::Biome* TerrainGenerator::ColumnBiome(int32_t x, int32_t z) const {
    return biomesForGeneration[static_cast<size_t>(MapCell(x, z))];
}

bool TerrainGenerator::FitsChunk(const Chunk& chunk) const {
    if (biomeManager.biomeMap.generatedBiomes == nullptr || heightMap.empty()) {
        Engine::Log::Error("Terrain was asked for chunk " + chunk.ToString() +
                           " before the generator was initialised");
        return false;
    }
    if (chunk.Width() != chunkWidth) {
        Engine::Log::Error("Terrain for chunk " + chunk.ToString() + " of width " +
                           std::to_string(chunk.Width()) + " from a generator made for width " +
                           std::to_string(chunkWidth));
        return false;
    }
    return true;
}

void TerrainGenerator::GenerateNatural(NaturalChunk& natural) {
    PrepareColumns(natural.indexX, natural.indexZ);
    scratchHeights.resize(static_cast<size_t>(chunkWidth) * static_cast<size_t>(chunkWidth));
    for (int32_t z = 0; z < chunkWidth; z++) {
        for (int32_t x = 0; x < chunkWidth; x++) {
            const auto cell = static_cast<size_t>(x + z * chunkWidth);
            scratchHeights[cell] = GroundHeight(x, z);
            natural.biomes[cell] = ColumnBiome(x, z);
        }
    }
    GenerateNatural(natural, scratchHeights);
}

void TerrainGenerator::GenerateNatural(NaturalChunk& natural,
                                       const std::vector<double>& groundHeights) {
    ChangeRandomSeed(threadedRandom, worldSeed, natural.indexX, natural.indexY, natural.indexZ,
                     TerrainRandomSeed);
    const int32_t terrainTop = settings.seaLevel + settings.maxTerrainHeight;
    for (int32_t y = 0; y < natural.height; y++) {
        if (natural.indexY + y >= terrainTop) {
            continue;
        }
        // The loop stops at the first row left all Air: the terrain's columns
        // only ever thin out upwards, so nothing lies above it. (Every chunk
        // stops there, the first one a world makes too, so untouched cells
        // are stored alike whatever was generated before.)
        natural.terrainRows = y + 1;
        if (GenerateRow(natural, groundHeights.data(), y)) {
            natural.terrainMaxBlockHeight = y + 1;
            break;
        }
    }
}

bool TerrainGenerator::GenerateRow(NaturalChunk& natural, const double* groundHeights, int32_t y) {
    // The row works on copies of the generator and the settings: a block is
    // stored as a byte, which to the compiler might be any of them, so it
    // would read them all again for every cell.
    BrennixFramework::Random random = threadedRandom;
    const WorldSettings world = settings;
    const int32_t worldY = natural.indexY + y;
    uint8_t* const row = natural.blocks.data() + static_cast<size_t>(natural.Raw(0, y, 0));
    Biomes::Biome* const* const biomes = natural.biomes.data();
    bool emptyRow = true;
    for (int32_t x = 0; x < chunkWidth; x++) {
        for (int32_t z = 0; z < chunkWidth; z++) {
            const auto cell = static_cast<size_t>(x + z * chunkWidth);
            const BlockType block =
                biomes[cell]->BlockAt(worldY, groundHeights[cell], random, world);
            row[cell] = static_cast<uint8_t>(block);
            if (block != BlockType::Air) {
                emptyRow = false;
            }
        }
    }
    threadedRandom = random;
    return emptyRow;
}

BlockType TerrainGenerator::GenerateBlock(NaturalChunk& natural, double groundHeight, int32_t x,
                                          int32_t y, int32_t z) {
    Biomes::Biome& biome = *natural.biomes[static_cast<size_t>(x + z * chunkWidth)];
    biome.groundHeight = groundHeight;
    const BlockType currentBlock = biome.GetBlock(natural.indexY + y, threadedRandom, settings);
    natural.Set(static_cast<size_t>(natural.Raw(x, y, z)), currentBlock);
    return currentBlock;
}

void TerrainGenerator::CopyNatural(const NaturalChunk& natural, Chunk& chunk) {
    chunk.biomeData = natural.biomes;
    // Above the rows the terrain wrote and the carvers reached every cell is
    // untouched, and stays as the chunk has it.
    const int32_t rows = std::max(natural.terrainRows, natural.carvedMaxBlockHeight);
    const int32_t cells = std::min(chunk.BlockCount(), rows * natural.width * natural.width);
    for (int32_t raw = 0; raw < cells; raw++) {
        const BlockType type = natural.At(static_cast<size_t>(raw));
        if (natural.carved[static_cast<size_t>(raw)]) {
            // A carved cell is emptied whatever the chunk held already.
            chunk.SetBlockRawNoLight(raw, BlockType::Air);
            chunk.pipeline.MarkCarved();
            continue;
        }
        if (type == BlockType::Uncalculated) {
            continue;
        }
        // Sand and water replace what was placed in advance; every other
        // block fills only cells that are still empty.
        const bool overwriteExisting = type == BlockType::Sand || type == BlockType::Water;
        if (overwriteExisting || chunk.GetBlockTypeSimple(raw) == BlockType::Uncalculated) {
            chunk.SetBlockRawNoLight(raw, type);
        }
    }
    if (natural.terrainMaxBlockHeight > 0) {
        chunk.MaxBlockHeight(natural.terrainMaxBlockHeight);
    }
    if (chunk.maxBlockHeight.load() == 0) {
        chunk.MaxBlockHeight(chunk.Height() - 1);
    }
    if (natural.carvedMaxBlockHeight > 0) {
        chunk.MaxBlockHeight(natural.carvedMaxBlockHeight);
    }
}

void TerrainGenerator::GenerateTerrain(Chunk& chunk) {
    if (!FitsChunk(chunk)) {
        return;
    }
    const int32_t terrainTop = settings.seaLevel + settings.maxTerrainHeight;
    if (chunk.indexY < terrainTop) {
        const ChunkPlace place = ChunkPlace::OfOrigin(chunk.indexX, chunk.indexY, chunk.indexZ,
                                                      chunkWidth, chunk.Height());
        const NaturalChunk* natural = naturals != nullptr ? naturals->Natural(place) : nullptr;
        if (natural == nullptr) {
            scratch.Reset(place, chunkWidth, chunk.Height());
            GenerateNatural(scratch);
            natural = &scratch;
        }
        CopyNatural(*natural, chunk);
    }
    // Chunks above the terrain get no blocks of their own, but the passes
    // still bring them what reaches up from below (tree tops).
    for (ChunkGenerationPass* pass : passes) {
        pass->Generate(chunk);
    }
    chunk.Manager().services.lighting->PopulateInitialLightLevels(chunk);
}

void TerrainGenerator::CalculateBiomes(Chunk& chunk) {
    if (!FitsChunk(chunk)) {
        return;
    }
    LookUpBiomes(chunk.indexX, chunk.indexZ);
    CopyBiomes(chunk);
}

float TerrainGenerator::SampleNoiseRange(int32_t x, int32_t y, int32_t z) const {
    const double first = noiseValues.GetValue(x, y, z, 0.015, 3.0, 1.0, 1);
    const double second = noiseValues.GetValue(x, y, z, 0.015, 6.0, 1.0, 1);
    const double third = noiseValues.GetValue(x, y, z, 0.015, 9.0, 1.0, 1);
    const double lo = std::min({first, second, third});
    const double hi = std::max({first, second, third});
    // The three samples are 3n, 6n and 9n of one value n: where n is 0 they
    // coincide and the factor is the middle of the range.
    if (hi == lo) {
        return 0.5f;
    }
    double mid = first;
    if (first == lo || first == hi) {
        mid = second == lo || second == hi ? third : second;
    }
    return static_cast<float>((mid - lo) / (hi - lo));
}

}  // namespace Delvemark::Generators
