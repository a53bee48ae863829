/*
 * Looks up an area in the layer stack and resolves each packed value to its shared biome record.
 * The records carry only the climate of the last cell resolved, so GetBiomesForGeneration copies
 * each rainfall out before it moves on.
 */
#include "generation/BiomeMap.h"

#include <string>

#include "engine/Log.h"
#include "generation/Biome.h"

namespace Delvemark::Biomes {

std::vector<Biome*>& BiomeMap::GetBiomesForGeneration(std::vector<Biome*>& biomesOut,
                                                      std::vector<int32_t>& heights, int32_t x,
                                                      int32_t z, int32_t width, int32_t length) {
    cache.ResetCache();
    // Widened before multiplying so that a large area cannot overflow int; a zero or negative side
    // gives an empty area.
    const size_t count = width > 0 && length > 0 ? size_t(width) * size_t(length) : 0;
    if (biomesOut.size() < count) {
        biomesOut.resize(count);
    }
    if (heights.size() < count) {
        heights.resize(count);
    }
    // Leaves the arrays' contents as they were, so entries from an earlier call may remain.
    if (generatedBiomes == nullptr || count == 0) {
        return biomesOut;
    }
    const std::span<int32_t> data = generatedBiomes->GetData(cache, x, z, width, length);
    // An empty slot is refused when the stack is built; should one appear the
    // ocean stands in, the same for every cell, never whatever a reused array held.
    Biome* fallback = biomes.front().get();
    for (size_t i = 0; i < count; i++) {
        Biome* biome = GetBiomeFromBiomeList(data[i], fallback);
        biomesOut[i] = biome;
        // Must be read now: the next cell of the same biome overwrites it.
        heights[i] = biome->rainfall;
    }
    return biomesOut;
}

Biome* BiomeMap::GetBiomeFromBiomeList(int32_t rawData, Biome* defaultBiome) {
    const int32_t id = rawData / 1000000;
    // Division truncates towards zero, so everything from -999999 to 999999 gives id 0; anything
    // lower would give a negative index.
    if (rawData >= -999999 && id < static_cast<int32_t>(biomes.size())) {
        Biome* biome = biomes[static_cast<size_t>(id)].get();
        if (biome == nullptr) {
            return defaultBiome;
        }
        biome->rainfall = rawData % 1000;
        // For 4025060 this is 4025 - 4000 = 25.
        biome->temperature = rawData / 1000 - id * 1000;
        return biome;
    }
    Engine::Log::Error("Invalid biome ID: " + std::to_string(id));
    return biomes.empty() ? defaultBiome : biomes.front().get();
}

}  // namespace Delvemark::Biomes
