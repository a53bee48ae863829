/*
 * Layers that shape land and ocean, each filling a row-major rectangle of cells, all but the first
 * from its parent's answer. Early values are plain 0 for ocean and 1 for land; later ones are
 * packed, with the biome id in the millions and two three-digit fields below it. Cells that draw
 * random numbers reseed from their own coordinates first, so the draws don't depend on which cells
 * were computed before them.
 */
#include "generation/LandLayers.h"

#include "framework/BrenMaths.h"

namespace Delvemark::Generators {
namespace {

bool IsPackedLand(int32_t value) {
    return value >= PackedLandThreshold;
}

// Biome id 8 is the beach.
constexpr int32_t BeachRaw = 8000000;

}  // namespace

std::span<int32_t> IslandGenerationLayer::GetData(IntCache& cache, int32_t areaX, int32_t areaZ,
                                                  int32_t areaWidth, int32_t areaLength) {
    const std::span<int32_t> result = cache.GetCachedArray(areaWidth * areaLength);
    for (int32_t i = 0; i < areaLength; i++) {
        for (int32_t j = 0; j < areaWidth; j++) {
            // Widening to 64 bits before adding keeps coordinates near the 32-bit limit from
            // overflowing.
            SetChunkSeed(int64_t{areaX} + j, int64_t{areaZ} + i);
            result[j + i * areaWidth] = NextInt(islandSpawnChance) == 0 ? 1 : 0;
        }
    }
    return result;
}

// Land touching an ocean corner turns to ocean one time in five. Ocean with at least one non-ocean
// corner takes over a corner's value one time in three; everything else is kept.
int32_t AddIslandGenerationLayer::SimpleCell(int32_t centre, int32_t topLeft, int32_t topRight,
                                             int32_t bottomLeft, int32_t bottomRight) {
    if (centre != 0) {
        const bool oceanCorner =
            topLeft == 0 || topRight == 0 || bottomLeft == 0 || bottomRight == 0;
        if (centre > 0 && oceanCorner && NextInt(5) == 0) {
            return 0;
        }
        return centre;
    }
    if (topLeft == 0 && topRight == 0 && bottomLeft == 0 && bottomRight == 0) {
        return centre;
    }
    int32_t candidate = 1;
    int32_t seen = 1;
    // Picks evenly among the non-ocean corners in one pass: the first always replaces the initial
    // 1, the second wins with chance 1/2, the third with 1/3. Changing the corner order changes
    // which draw belongs to which corner, and so the world.
    for (const int32_t corner : {topLeft, topRight, bottomLeft, bottomRight}) {
        if (corner != 0) {
            if (NextInt(seen) == 0) {
                candidate = corner;
            }
            seen++;
        }
    }
    return NextInt(3) == 0 ? candidate : 0;
}

// The packed counterpart of SimpleCell: the same odds, but a cell turned to ocean keeps climate
// digits instead of becoming 0.
int32_t AddIslandGenerationLayer::PackedCell(int32_t centre, int32_t topLeft, int32_t topRight,
                                             int32_t bottomLeft, int32_t bottomRight) {
    const bool allCornersOcean = !IsPackedLand(topLeft) && !IsPackedLand(topRight) &&
                                 !IsPackedLand(bottomLeft) && !IsPackedLand(bottomRight);
    if (IsPackedLand(centre) || allCornersOcean) {
        const bool allCornersLand = IsPackedLand(topLeft) && IsPackedLand(topRight) &&
                                    IsPackedLand(bottomLeft) && IsPackedLand(bottomRight);
        // Past this check the cell is land with at least one ocean corner. Ocean surrounded by
        // ocean and land surrounded by land return unchanged, without a draw.
        if (!IsPackedLand(centre) || allCornersLand) {
            return centre;
        }
        // The remainder strips the biome id and leaves the climate: a top left corner of 3020045
        // gives 20045, which counts as ocean.
        return NextInt(5) == 0 ? topLeft % PackedLandThreshold : centre;
    }

    // This starting value never reaches the result, since at least one corner is land here and the
    // first one found always replaces it.
    int32_t candidate = 1020020;
    int32_t seen = 1;
    if (IsPackedLand(topLeft)) {
        candidate = topLeft;
        // Drawn although a bound of 1 always gives 0: the draw advances the
        // generator and later picks depend on it.
        NextInt(1);
        seen = 2;
    }
    for (const int32_t corner : {topRight, bottomLeft, bottomRight}) {
        if (IsPackedLand(corner)) {
            if (NextInt(seen) == 0) {
                candidate = corner;
            }
            seen++;
        }
    }
    // Two times in three the cell stays ocean but still takes the chosen corner's climate, so
    // 1020020 becomes 20020.
    return NextInt(3) == 0 ? candidate : candidate % PackedLandThreshold;
}

// The parent rectangle is two cells wider and longer, so every cell has all four corners. For
// width 4 the parent width is 6, and the first cell reads corners 0, 2, 12 and 14 around centre 7.
// The parent's span is still read after the result array is requested, so the cache must not be
// reset in between.
std::span<int32_t> AddIslandGenerationLayer::GetData(IntCache& cache, int32_t areaX, int32_t areaZ,
                                                     int32_t areaWidth, int32_t areaLength) {
    const int32_t parentWidth = areaWidth + 2;
    const std::span<int32_t> parentData =
        parent->GetData(cache, areaX, areaZ, parentWidth, areaLength + 2);
    const std::span<int32_t> result = cache.GetCachedArray(areaWidth * areaLength);
    for (int32_t i = 0; i < areaLength; i++) {
        for (int32_t j = 0; j < areaWidth; j++) {
            const int32_t topLeft = parentData[j + i * parentWidth];
            const int32_t topRight = parentData[j + 2 + i * parentWidth];
            const int32_t bottomLeft = parentData[j + (i + 2) * parentWidth];
            const int32_t bottomRight = parentData[j + 2 + (i + 2) * parentWidth];
            const int32_t centre = parentData[j + 1 + (i + 1) * parentWidth];
            SetChunkSeed(int64_t{areaX} + j, int64_t{areaZ} + i);
            result[j + i * areaWidth] =
                simpleData ? SimpleCell(centre, topLeft, topRight, bottomLeft, bottomRight)
                           : PackedCell(centre, topLeft, topRight, bottomLeft, bottomRight);
        }
    }
    return result;
}

std::span<int32_t> RemoveOceanExcessGenerationLayer::GetData(IntCache& cache, int32_t areaX,
                                                             int32_t areaZ, int32_t areaWidth,
                                                             int32_t areaLength) {
    return MapCrossCells(cache, areaX, areaZ, areaWidth, areaLength,
                         [&](const CrossCell& cell, int32_t j, int32_t i) {
                             SetChunkSeed(int64_t{areaX} + j, int64_t{areaZ} + i);
                             const bool allOcean = cell.centre == 0 && cell.up == 0 &&
                                                   cell.down == 0 && cell.left == 0 &&
                                                   cell.right == 0;
                             // The draw happens only when all five cells are ocean; other cells
                             // pass through unchanged.
                             return allOcean && NextInt(2) == 0 ? 1 : cell.centre;
                         });
}

std::span<int32_t> DeepOceanGeneration::GetData(IntCache& cache, int32_t areaX, int32_t areaZ,
                                                int32_t areaWidth, int32_t areaLength) {
    return MapCrossCells(cache, areaX, areaZ, areaWidth, areaLength,
                         [&](const CrossCell& cell, int32_t j, int32_t i) {
                             // The centre must be exactly 0, so ocean that already carries climate
                             // digits is left alone. Neighbours only need to lie below the land
                             // threshold.
                             if (cell.centre != 0 || IsPackedLand(cell.up) ||
                                 IsPackedLand(cell.down) || IsPackedLand(cell.left) ||
                                 IsPackedLand(cell.right)) {
                                 return cell.centre;
                             }
                             SetChunkSeed(int64_t{areaX} + j, int64_t{areaZ} + i);
                             // Integer division for the bound; the value itself in single
                             // precision, truncated.
                             const int32_t extra = NextInt(oceanRainfallRange / 10);
                             const float deep = static_cast<float>(oceanRainfallRange) * 0.9f +
                                                static_cast<float>(extra);
                             return BrennixFramework::BrenMaths::ToInt(deep);
                         });
}

std::span<int32_t> BeachGenerationLayer::GetData(IntCache& cache, int32_t areaX, int32_t areaZ,
                                                 int32_t areaWidth, int32_t areaLength) {
    return MapCrossCells(
        cache, areaX, areaZ, areaWidth, areaLength, [](const CrossCell& cell, int32_t, int32_t) {
            const int32_t centre = cell.centre;
            if (IsPackedLand(centre) && (!IsPackedLand(cell.up) || !IsPackedLand(cell.down) ||
                                         !IsPackedLand(cell.left) || !IsPackedLand(cell.right))) {
                // Rebuilds the value with the beach id over the old climate digits: 4035060 keeps
                // 60 and 35000 and becomes 8035060. The result is still at or above the land
                // threshold, so later checks treat beach as land.
                return centre % 1000 + (centre / 1000) % 1000 * 1000 + BeachRaw;
            }
            return centre;
        });
}

}  // namespace Delvemark::Generators
