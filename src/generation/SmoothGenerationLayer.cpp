/*
 * Smooths a parent layer's cells by comparing each cell's opposite neighbours, falling back to the
 * cell's own value when neither pair agrees.
 */
#include "generation/SmoothGenerationLayer.h"

namespace Delvemark::Generators {

std::span<int32_t> SmoothGenerationLayer::GetData(IntCache& cache, int32_t areaX, int32_t areaZ,
                                                  int32_t areaWidth, int32_t areaLength) {
    return MapCrossCells(cache, areaX, areaZ, areaWidth, areaLength,
                         [&](const CrossCell& cell, int32_t j, int32_t i) {
                             if (cell.left == cell.right && cell.up == cell.down) {
                                 // Seeded from the absolute position before the draw, so areaX 10
                                 // with j 2 and areaX 12 with j 0 pass the same coordinate, 12.
                                 // The 64-bit sum cannot overflow.
                                 SetChunkSeed(int64_t{areaX} + j, int64_t{areaZ} + i);
                                 return SelectRandom(cell.left, cell.up);
                             }
                             if (cell.up == cell.down) {
                                 return cell.up;
                             }
                             if (cell.left == cell.right) {
                                 return cell.left;
                             }
                             return cell.centre;
                         });
}

}  // namespace Delvemark::Generators
