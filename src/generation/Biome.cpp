/*
 * Chooses a biome for a climate, packs that choice and the climate into one integer, and turns
 * noise into a ground height. SelectBiome searches the whole biome list, using the scratch lists
 * in BiomeSelection, while the height code works on a single record. CalculateHeight reads the
 * record's rainfall through HillinessRatio and leaves its result in groundHeight. The column's
 * rainfall must therefore be in the record before the call, and the height must be read before the
 * next column overwrites it.
 */
#include "generation/Biome.h"

#include <algorithm>

#include "framework/BrenMaths.h"
#include "generation/BiomeSelection.h"
#include "generation/GenerationLayer.h"
#include "generation/SimplexNoise.h"

namespace Delvemark::Biomes {

const char* BiomeTypeName(BiomeType type) {
    switch (type) {
        case BiomeType::Ocean:
            return "Ocean";
        case BiomeType::Plains:
            return "Plains";
        case BiomeType::Desert:
            return "Desert";
        case BiomeType::StoneMountains:
            return "StoneMountains";
        case BiomeType::Forest:
            return "Forest";
        case BiomeType::Taiga:
            return "Taiga";
        case BiomeType::Swamp:
            return "Swamp";
        case BiomeType::River:
            return "River";
        case BiomeType::Beach:
            return "Beach";
        case BiomeType::Jungle:
            return "Jungle";
        case BiomeType::BirchForest:
            return "BirchForest";
        case BiomeType::MegaTaiga:
            return "MegaTaiga";
        case BiomeType::Savanna:
            return "Savanna";
        case BiomeType::Last:
            break;
    }
    return "Unknown";
}

// Id 4, temperature 25 and rainfall 60 give 4025060. Temperature and rainfall must stay within 0
// to 999, because a larger value carries into its neighbour: rainfall 1000 would read back as
// rainfall 0 with the temperature one higher.
int32_t Biome::CreateRawData(int32_t biomeID, int32_t temperatureValue, int32_t rainfallValue) {
    return biomeID * 1000000 + temperatureValue * 1000 + rainfallValue;
}

int32_t Biome::SelectBiome(int32_t temperatureValue, int32_t rainfallValue,
                           Generators::GenerationLayer& generationlayer,
                           BiomeSelection& selection) {
    const BiomeList& biomes = selection.Biomes();
    // The lists still hold the candidates of the previous cell, so both are emptied before they
    // are filled.
    selection.validTemperatures.clear();
    selection.validRainFalls.clear();
    // Id 0 is the ocean and is never chosen here.
    for (size_t id = 1; id < biomes.size(); id++) {
        const Biome* biome = biomes[id].get();
        // Both bounds are exclusive: a biome with the range 10 to 20 accepts 11 to 19, and one
        // whose two bounds are equal accepts nothing.
        if (biome != nullptr && biome->placeable && biome->minTemperature < temperatureValue &&
            temperatureValue < biome->maxTemperature) {
            selection.validTemperatures.push_back(static_cast<int32_t>(id));
        }
    }
    // Narrows the first list instead of scanning all biomes again; the ids stay in ascending
    // order, so the order of the biome list decides which biome a given draw selects.
    for (const int32_t id : selection.validTemperatures) {
        const Biome& biome = *biomes[static_cast<size_t>(id)];
        if (biome.minRainFall < rainfallValue && rainfallValue < biome.maxRainFall) {
            selection.validRainFalls.push_back(id);
        }
    }

    // The fallback land biome, kept when no biome accepts the climate.
    int32_t chosen = 1;
    const auto count = static_cast<int32_t>(selection.validRainFalls.size());
    if (count == 1) {
        chosen = selection.validRainFalls.front();
    } else if (count > 1) {
        chosen = selection.validRainFalls[static_cast<size_t>(generationlayer.NextInt(count))];
    }
    return CreateRawData(chosen, temperatureValue, rainfallValue);
}

int32_t Biome::CanSpawnDecoration(BlockType decoration) const {
    const auto found = std::find(decorationTypes.begin(), decorationTypes.end(), decoration);
    return found == decorationTypes.end()
               ? -1
               : static_cast<int32_t>(std::distance(decorationTypes.begin(), found));
}

void Biome::GenerateTerrain(double x, double z, const Generators::SimplexNoise& noise,
                            const Generators::NoiseData& heightNoise,
                            const WorldSettings& settings) {
    CalculateHeight(x, z, noise, heightNoise, settings);
}

float Biome::HillinessRatio() const {
    // A biome whose rainfall range is empty has no wetter end to lean towards.
    if (minRainFall == maxRainFall) {
        return 0.0f;
    }
    return BrennixFramework::BrenMaths::ProportionalOffset(static_cast<float>(rainfall),
                                                           static_cast<float>(minRainFall),
                                                           static_cast<float>(maxRainFall));
}

void Biome::CalculateHeight(double x, double z, const Generators::SimplexNoise& noise,
                            const Generators::NoiseData& heightNoise,
                            const WorldSettings& settings) {
    double n = noise.GetNormalisedValue(x, z, heightNoise);
    // Exactly zero is nudged to a small positive value before the sign test below, so n is never 0
    // when the heights are mixed.
    if (n == 0.0) {
        n = 0.0001;
    }
    // Only the ocean mirrors negative noise; in other biomes a negative n puts the ground below
    // the low end of the range.
    if (n < 0.0 && type == BiomeType::Ocean) {
        n = -n;
    }
    // Heights are mixed in single precision; the noise is narrowed once here.
    const float ratio = std::clamp(HillinessRatio(), 0.0f, 1.0f);
    // With the default heights and a ratio of 0.5, low is 0.2 and high is 0.4; n = 0.5 then gives
    // 0.3, which for a maxTerrainHeight of 100 and a sea level of 60 puts the ground at 90.
    const float low = minHeight + (minHillyHeight - minHeight) * ratio;
    const float high = maxHeight + (maxHillyHeight - maxHeight) * ratio;
    const float height = low + (high - low) * static_cast<float>(n);
    groundHeight = static_cast<double>(height) * settings.maxTerrainHeight + settings.seaLevel;
}

// Reports only the first problem found, so a record with several needs several passes to get
// clean.
std::string Biome::Validate() const {
    if (maxDirtLayerHeight < minDirtLayerHeight) {
        return "maxDirtLayerHeight is below minDirtLayerHeight";
    }
    const size_t decorations = decorationTypes.size();
    // Code that finds a kind's index, as CanSpawnDecoration does, uses it in all of these lists,
    // so each must have an entry for it.
    if (decorationUnderwater.size() != decorations ||
        decoratorSpawnCountPerChunk.size() != decorations ||
        minDecorationScale.size() != decorations || maxDecorationScale.size() != decorations ||
        decortionScaleDistribution.size() != decorations) {
        return "the decoration lists differ in length";
    }
    const size_t herds = herdTypes.size();
    if (herdSpawnChance.size() != herds || minHerdSize.size() != herds ||
        maxHerdSize.size() != herds) {
        return "the herd lists differ in length";
    }
    const size_t structures = structureTypes.size();
    if (structureSpawnChance.size() != structures || minStructureSpawnHeight.size() != structures ||
        maxStructureSpawnHeight.size() != structures) {
        return "the structure lists differ in length";
    }
    return {};
}

}  // namespace Delvemark::Biomes
