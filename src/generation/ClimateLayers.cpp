/*
 * Produces the climate maps and turns them into biomes, one rectangular window of cells at a time.
 * BiomeGeneration asks its two inputs for the same window and combines them cell by cell. Every
 * random draw follows a SetChunkSeed with the cell's own coordinates, so a cell's value does not
 * depend on which window it was requested in.
 */
#include "generation/ClimateLayers.h"

#include "generation/Biome.h"

namespace Delvemark::Generators {

std::span<int32_t> AddTemperaturesGenerationLayer::GetData(IntCache& cache, int32_t areaX,
                                                           int32_t areaZ, int32_t areaWidth,
                                                           int32_t areaLength) {
    return MapCrossCells(cache, areaX, areaZ, areaWidth, areaLength,
                         [&](const CrossCell& cell, int32_t j, int32_t i) {
                             if (cell.centre == 0) {
                                 return 0;
                             }
                             // The coordinates are widened to 64 bits before the addition, so the
                             // sum cannot overflow near the edge of the 32-bit range.
                             SetChunkSeed(int64_t{areaX} + j, int64_t{areaZ} + i);
                             // One band in temperatureRange is hot and one is cold; the rest share
                             // the middle. A range of 6 gives 1/6 hot (30 to 39), 1/6 cold (1 to
                             // 9) and 4/6 between (10 to 29).
                             const int32_t band = NextInt(temperatureRange);
                             if (band == 0) {
                                 return 30 + NextInt(10);
                             }
                             if (band == 1) {
                                 // Starts at 1 because 0 marks ocean for the layers that read this
                                 // one.
                                 return 1 + NextInt(9);
                             }
                             return 10 + NextInt(20);
                         });
}

std::span<int32_t> AddRainfall::GetData(IntCache& cache, int32_t areaX, int32_t areaZ,
                                        int32_t areaWidth, int32_t areaLength) {
    const std::span<int32_t> result = cache.GetCachedArray(areaWidth * areaLength);
    for (int32_t i = 0; i < areaLength; i++) {
        for (int32_t j = 0; j < areaWidth; j++) {
            SetChunkSeed(int64_t{areaX} + j, int64_t{areaZ} + i);
            const int32_t band = NextInt(rainfallRange);
            int32_t value = 0;
            if (band == 0) {
                value = 30 + NextInt(10);
            } else if (band == 1) {
                // Unlike a temperature, a rainfall may be 0, since no cell is marked by it.
                value = NextInt(10);
            } else {
                value = 10 + NextInt(20);
            }
            result[j + i * areaWidth] = value;
        }
    }
    return result;
}

std::span<int32_t> BiomeGeneration::GetData(IntCache& cache, int32_t areaX, int32_t areaZ,
                                            int32_t areaWidth, int32_t areaLength) {
    // Both answers stay valid together: the cache recycles arrays only on reset.
    const std::span<int32_t> temperatures =
        parent->GetData(cache, areaX, areaZ, areaWidth, areaLength);
    const std::span<int32_t> rainfalls =
        rainFallDataLayer->GetData(cache, areaX, areaZ, areaWidth, areaLength);
    const std::span<int32_t> result = cache.GetCachedArray(areaWidth * areaLength);
    for (int32_t i = 0; i < areaLength; i++) {
        for (int32_t j = 0; j < areaWidth; j++) {
            const int32_t cell = j + i * areaWidth;
            // Must come before SelectBiome, which is handed this layer as its source of
            // randomness.
            SetChunkSeed(int64_t{areaX} + j, int64_t{areaZ} + i);
            const int32_t temperature = temperatures[cell];
            const int32_t rainfall = rainfalls[cell];
            result[cell] = temperature == 0 ? rainfall
                                            : Biomes::Biome::SelectBiome(temperature, rainfall,
                                                                         *this, selection);
        }
    }
    return result;
}

}  // namespace Delvemark::Generators
