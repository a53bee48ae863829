#pragma once

#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/Random.h"
#include "generation/AnimalTypes.h"
#include "generation/BiomeType.h"
#include "generation/NoiseData.h"
#include "generation/ScaleCurve.h"
#include "generation/Structures.h"
#include "generation/TreeType.h"
#include "generation/WorldSettings.h"
#include "world/BlockType.h"

namespace Delvemark::Generators {
class GenerationLayer;
class SimplexNoise;
}  // namespace Delvemark::Generators

namespace Delvemark::Biomes {

class BiomeSelection;

// A biome: how high and hilly its ground is, which blocks make its surface,
// which climate it accepts and what grows, lives and stands on it.
//
// One record is shared by every column of that biome. temperature, rainfall
// and groundHeight describe only the column handled last; consumers copy what
// they need at once.
class Biome {
public:
    BiomeType type = BiomeType::Ocean;
    bool placeable = true;

    int32_t temperature = 0;
    int32_t minTemperature = 0;  // open range: min < temperature < max
    int32_t maxTemperature = 0;
    int32_t rainfall = 30;
    int32_t minRainFall = 0;  // open range; also maps rainfall to hilliness
    int32_t maxRainFall = 0;

    double groundHeight = DBL_MAX;

    BlockType grassBlock = BlockType::Grass;
    BlockType dirtBlock = BlockType::Dirt;
    BlockType stoneBlock = BlockType::Stone;

    // Fractions of maxTerrainHeight above sea level: min/max at the driest
    // rainfall, the hilly pair at the wettest.
    float minHeight = 0.1f;
    float maxHeight = 0.3f;
    float minHillyHeight = 0.3f;
    float maxHillyHeight = 0.5f;
    int32_t minDirtLayerHeight = 2;
    int32_t maxDirtLayerHeight = 4;

    int32_t minTreeLevel = 0;
    int32_t maxTreeLevel = 0;
    float treesPerChunk = 0.0f;
    TreeType treeType = TreeType::None;

    // One entry per decoration kind, indexed together.
    std::vector<BlockType> decorationTypes;
    std::vector<bool> decorationUnderwater;
    std::vector<float> decoratorSpawnCountPerChunk;
    std::vector<float> minDecorationScale;
    std::vector<float> maxDecorationScale;
    std::vector<ScaleCurve> decortionScaleDistribution;

    // One entry per herd kind, indexed together.
    std::vector<AnimalTypes> herdTypes;
    std::vector<float> herdSpawnChance;
    std::vector<int32_t> minHerdSize;
    std::vector<int32_t> maxHerdSize;

    // One entry per structure kind, indexed together.
    std::vector<Structures> structureTypes;
    std::vector<float> structureSpawnChance;
    std::vector<int32_t> minStructureSpawnHeight;
    std::vector<int32_t> maxStructureSpawnHeight;

    // Packed stack values: id * 1000000 + temperature * 1000 + rainfall.
    static int32_t CreateRawData(int32_t biomeID, int32_t temperature, int32_t rainfall);
    static int32_t ExtractID(int32_t raw) { return raw / 1000000; }
    static int32_t ExtractTemperature(int32_t raw) { return raw / 1000 - (raw / 1000000) * 1000; }
    static int32_t ExtractRainfall(int32_t raw) { return raw % 1000; }
    static bool IsBiomeOceanic(int32_t raw) { return raw < 1000000; }

    // The packed value of a biome that accepts the climate; draws from the
    // layer's generator only when several biomes do.
    static int32_t SelectBiome(int32_t temperature, int32_t rainfall,
                               Generators::GenerationLayer& generationlayer,
                               BiomeSelection& selection);

    // Index of the kind in decorationTypes, or -1.
    int32_t CanSpawnDecoration(BlockType decoration) const;

    void GenerateTerrain(double x, double z, const Generators::SimplexNoise& noise,
                         const Generators::NoiseData& heightNoise, const WorldSettings& settings);
    // Sets groundHeight for the column sampled at (x, z).
    void CalculateHeight(double x, double z, const Generators::SimplexNoise& noise,
                         const Generators::NoiseData& heightNoise, const WorldSettings& settings);
    // 0 when rainfall does not vary in this biome, else how far the column's
    // rainfall lies from the driest towards the wettest end (not clamped).
    float HillinessRatio() const;

    // The natural block at worldY of the column whose groundHeight is set.
    BlockType GetBlock(int32_t worldY, BrennixFramework::Random& random,
                       const WorldSettings& settings) const {
        return BlockAt(worldY, groundHeight, random, settings);
    }
    // The same for a column whose ground lies at `ground`. Defined here: the
    // terrain asks for nearly every cell it makes.
    BlockType BlockAt(int32_t worldY, double ground, BrennixFramework::Random& random,
                      const WorldSettings& settings) const {
        const auto y = static_cast<double>(worldY);
        if (worldY < settings.maxBedrockLevel) {
            if (worldY <= 0) {
                return BlockType::Bedrock;
            }
            if (random.Next(settings.maxBedrockLevel) == 0) {
                return BlockType::Bedrock;
            }
        }
        if (worldY < settings.seaLevel && ground < y && ground < settings.seaLevel) {
            return BlockType::Water;
        }
        // Drawn for every block that gets this far, so the stone line is ragged.
        const int32_t dirtDepth =
            minDirtLayerHeight + random.Next(maxDirtLayerHeight - minDirtLayerHeight);
        if (y < ground - dirtDepth) {
            return stoneBlock;
        }
        if (y < ground - 1.0) {
            return dirtBlock;
        }
        if (y < ground) {
            return grassBlock;
        }
        return BlockType::Air;
    }

    // Reason the record cannot be used (a per-kind group of unequal length, a
    // dirt band that bounds a draw below 0), or empty.
    std::string Validate() const;
};

}  // namespace Delvemark::Biomes
