/*
 * Fills an area at twice the parent's resolution. GetData asks the parent for the covering cells,
 * expands each into a 2 x 2 block of a scratch grid, then cuts out the requested window.
 * Subclasses change only how the other three cells of a block are picked.
 */
#include "generation/ZoomLayers.h"

namespace Delvemark::Generators {

std::span<int32_t> ZoomGenerationLayer::GetData(IntCache& cache, int32_t areaX, int32_t areaZ,
                                                int32_t areaWidth, int32_t areaLength) {
    const int32_t parentX = areaX >> 1;
    const int32_t parentZ = areaZ >> 1;
    // One cell more than the loops visit, because each block also reads its right and lower
    // neighbours.
    const int32_t parentWidth = (areaWidth >> 1) + 2;
    const int32_t parentLength = (areaLength >> 1) + 2;
    const std::span<int32_t> parentData =
        parent->GetData(cache, parentX, parentZ, parentWidth, parentLength);

    const int32_t scratchWidth = (areaWidth & ~1) + 2;
    const int32_t scratchLength = (areaLength & ~1) + 2;
    const std::span<int32_t> scratch = cache.GetCachedArray(scratchWidth * scratchLength);

    for (int32_t i = 0; i <= (areaLength >> 1); i++) {
        for (int32_t j = 0; j <= (areaWidth >> 1); j++) {
            // Seeding by the block's world position makes its draws independent of the area asked
            // for, so overlapping requests agree.
            SetChunkSeed(2 * (int64_t{parentX} + j), 2 * (int64_t{parentZ} + i));
            const int32_t topLeft = parentData[j + i * parentWidth];
            const int32_t topRight = parentData[j + 1 + i * parentWidth];
            const int32_t bottomLeft = parentData[j + (i + 1) * parentWidth];
            const int32_t bottomRight = parentData[j + 1 + (i + 1) * parentWidth];

            const int32_t top = 2 * i * scratchWidth + 2 * j;
            const int32_t bottom = top + scratchWidth;
            scratch[top] = topLeft;
            // Three separate statements: the draws must happen in this order.
            scratch[bottom] = SelectEdge(topLeft, bottomLeft);
            scratch[top + 1] = SelectEdge(topLeft, topRight);
            scratch[bottom + 1] = SelectModeOrRandom(topLeft, topRight, bottomLeft, bottomRight);
        }
    }

    const std::span<int32_t> result = cache.GetCachedArray(areaWidth * areaLength);
    for (int32_t row = 0; row < areaLength; row++) {
        // The scratch grid starts at an even coordinate. For areaX 5 it starts at 4, so an odd
        // origin skips one cell.
        const int32_t from = (row + (areaZ & 1)) * scratchWidth + (areaX & 1);
        for (int32_t column = 0; column < areaWidth; column++) {
            result[column + row * areaWidth] = scratch[from + column];
        }
    }
    return result;
}

int32_t TemperatureZoom::SelectDifference(int32_t a, int32_t b) {
    // From 1 to 4 gives 2, but from 4 to 1 gives 3: truncation leans toward a.
    if (a != 0 && b != 0) {
        // Integer division, truncating toward zero.
        return a + (b - a) / 2;
    }
    // With one side zero, the other survives unless the draw is 0; two zeros stay zero.
    const int32_t value = a == 0 ? b : a;
    return NextInt(10) != 0 ? value : 0;
}

}  // namespace Delvemark::Generators
