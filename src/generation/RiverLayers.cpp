#include "generation/RiverLayers.h"

#include <algorithm>

namespace Delvemark::Generators {

std::span<int32_t> InitialiseRiverGeneration::GetData(IntCache& cache, int32_t areaX, int32_t areaZ,
                                                      int32_t areaWidth, int32_t areaLength) {
    const std::span<int32_t> parentData =
        parent->GetData(cache, areaX, areaZ, areaWidth, areaLength);
    const std::span<int32_t> result = cache.GetCachedArray(areaWidth * areaLength);
    for (int32_t i = 0; i < areaLength; i++) {
        for (int32_t j = 0; j < areaWidth; j++) {
            const int32_t cell = j + i * areaWidth;
            SetChunkSeed(int64_t{areaX} + j, int64_t{areaZ} + i);
            result[cell] = parentData[cell] < 1 ? 0 : ClampData(NextInt(99999) + 2);
        }
    }
    return result;
}

std::span<int32_t> RiverGeneration::GetData(IntCache& cache, int32_t areaX, int32_t areaZ,
                                            int32_t areaWidth, int32_t areaLength) {
    // A widening pass looks one cell towards +x and +z, so after all passes a
    // cell depends on cells up to `passes` further on. Working on a rectangle
    // that much larger and cropping keeps every answer a function of position
    // alone; reading past the grid would make it depend on the request's size.
    const int32_t passes = std::max(0, thickness - 1);
    const int32_t width = areaWidth + passes;
    const int32_t length = areaLength + passes;
    const std::span<int32_t> marks = MapCrossCells(
        cache, areaX, areaZ, width, length, [](const CrossCell& cell, int32_t, int32_t) {
            const bool inside = cell.up == cell.centre && cell.down == cell.centre &&
                                cell.left == cell.centre && cell.right == cell.centre;
            return inside ? NoRiverMark : RiverMark;
        });

    // Visiting cells in row order updates each one before any cell it reads, so
    // widening in place reads the previous pass exactly as a copy would.
    for (int32_t pass = 0; pass < passes; pass++) {
        for (int32_t i = 0; i < length; i++) {
            for (int32_t j = 0; j < width; j++) {
                int32_t& cell = marks[j + i * width];
                if (cell == RiverMark) {
                    continue;
                }
                const bool hasRight = j + 1 < width;
                const bool hasBelow = i + 1 < length;
                if ((hasBelow && marks[j + (i + 1) * width] == RiverMark) ||
                    (hasRight && marks[j + 1 + i * width] == RiverMark) ||
                    (hasRight && hasBelow && marks[j + 1 + (i + 1) * width] == RiverMark)) {
                    cell = RiverMark;
                }
            }
        }
    }

    const std::span<int32_t> result = cache.GetCachedArray(areaWidth * areaLength);
    for (int32_t i = 0; i < areaLength; i++) {
        for (int32_t j = 0; j < areaWidth; j++) {
            result[j + i * areaWidth] = marks[j + i * width];
        }
    }
    return result;
}

void MergeRivers::SetWorldGenerationSeed(int64_t seed) {
    parent->SetWorldGenerationSeed(seed);
    riverPatternGeneratorChain->SetWorldGenerationSeed(seed);
    MixWorldSeed(seed);
}

std::span<int32_t> MergeRivers::GetData(IntCache& cache, int32_t areaX, int32_t areaZ,
                                        int32_t areaWidth, int32_t areaLength) {
    const std::span<int32_t> biomes = parent->GetData(cache, areaX, areaZ, areaWidth, areaLength);
    const std::span<int32_t> rivers =
        riverPatternGeneratorChain->GetData(cache, areaX, areaZ, areaWidth, areaLength);
    const std::span<int32_t> result = cache.GetCachedArray(areaWidth * areaLength);
    for (int32_t cell = 0; cell < areaWidth * areaLength; cell++) {
        const int32_t biome = biomes[cell];
        const bool land = biome >= 1000000 || biome <= -1000000;
        result[cell] = land && rivers[cell] == RiverMark ? biome % 1000000 + 7000000 : biome;
    }
    return result;
}

}  // namespace Delvemark::Generators
