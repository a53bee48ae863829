#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "generation/Biome.h"
#include "generation/BiomeMap.h"
#include "generation/BiomeSelection.h"
#include "generation/GenerationLayer.h"
#include "generation/IntCache.h"
#include "generation/NoiseData.h"

namespace Delvemark::Biomes {

// Holds a world's biome records and builds its layer stack from a
// description: four parallel lists with one entry per layer (its kind, seed,
// the index of its parent among the entries built before it, and its one
// parameter). The built stack, its array pool and the selection lists are the
// working state of one world's generation and belong to one thread.
class BiomeManager {
public:
    enum class LayerType : int32_t {
        IslandGeneration = 0,
        FuzzyZoom = 1,
        AddIslands = 2,
        Zoom = 3,
        RemoveExcessOcean = 4,
        AddTemperatures = 5,
        DeepOcean = 6,
        InitialiseRivers = 7,
        BiomeGeneration = 8,
        MagnifyZoom = 9,
        RiverGeneration = 10,
        Smooth = 11,
        Beaches = 12,
        MergeRivers = 13,
        TemperatureZoom = 14,
        AddRainfall = 15,
    };

    BiomeManager();
    BiomeManager(const BiomeManager&) = delete;
    BiomeManager& operator=(const BiomeManager&) = delete;

    // Configured data. biomes is indexed by biome id: ocean at 0, the fallback
    // land biome at 1, river at 7, beach at 8.
    BiomeList biomes;
    Generators::NoiseData terrainHeightNoise;
    std::vector<LayerType> generationTypes;
    std::vector<int32_t> generationSeeds;
    std::vector<int32_t> parentLayer;
    std::vector<int32_t> otherParameters;

    // Built state.
    std::vector<Generators::GenerationLayer*> generatedLayers;
    Generators::IntCache intCache;
    BiomeSelection selection;
    BiomeMap biomeMap;

    // Builds the whole stack seeded with worldSeed. False, with an error in the
    // log, when the biomes or the stack description cannot make a world.
    bool Initialise(int32_t worldSeed);
    bool GenerateBiomes(int32_t worldSeed);
    // Builds entries offset ... previewCount - 1 only; the last one built
    // becomes the stack's output. Parent indices count from the first entry built.
    bool GenerateBiomes(int32_t worldSeed, int32_t offset, int32_t previewCount);

    // Every layer built, inner chain layers included.
    const Generators::LayerStore& AllLayers() const { return ownedLayers; }

private:
    std::string ValidateBiomes(bool needsDeepOcean) const;
    std::string ValidateEntry(size_t entry, int32_t built) const;
    Generators::GenerationLayer* BuildEntry(size_t entry);
    bool Fail(const std::string& reason);

    Generators::LayerStore ownedLayers;
};

const char* LayerTypeName(BiomeManager::LayerType type);

}  // namespace Delvemark::Biomes
