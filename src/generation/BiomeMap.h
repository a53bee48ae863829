#pragma once

#include <cstdint>
#include <vector>

#include "generation/BiomeSelection.h"
#include "generation/GenerationLayer.h"
#include "generation/IntCache.h"

namespace Delvemark::Biomes {

// Turns the stack's packed values for an area into biome records.
class BiomeMap {
public:
    BiomeMap(const BiomeList& biomes, Generators::IntCache& cache) : biomes(biomes), cache(cache) {}

    // The stack's last layer; absent until the stack was built.
    Generators::GenerationLayer* generatedBiomes = nullptr;

    // Fills both arrays for the width x length area whose first cell is world
    // column (x, z), x fastest; heights gets each cell's rainfall. Arrays that
    // are long enough are reused. Starts a new lookup: arrays the stack handed
    // out before are recycled.
    std::vector<Biome*>& GetBiomesForGeneration(std::vector<Biome*>& biomesOut,
                                                std::vector<int32_t>& heights, int32_t x, int32_t z,
                                                int32_t width, int32_t length);

    // The biome of one packed value; writes the value's rainfall and
    // temperature into the shared record.
    Biome* GetBiomeFromBiomeList(int32_t rawData, Biome* defaultBiome);

private:
    const BiomeList& biomes;
    Generators::IntCache& cache;
};

}  // namespace Delvemark::Biomes
