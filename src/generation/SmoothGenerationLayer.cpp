#include "generation/SmoothGenerationLayer.h"

namespace Delvemark::Generators {

std::span<int32_t> SmoothGenerationLayer::GetData(IntCache& cache, int32_t areaX, int32_t areaZ,
                                                  int32_t areaWidth, int32_t areaLength) {
    const int32_t parentWidth = areaWidth + 2;
    const std::span<int32_t> parentData =
        GetBorderedParentData(cache, areaX, areaZ, areaWidth, areaLength);
    const std::span<int32_t> result = cache.GetCachedArray(areaWidth * areaLength);
    for (int32_t i = 0; i < areaLength; i++) {
        for (int32_t j = 0; j < areaWidth; j++) {
            const int32_t up = parentData[j + 1 + i * parentWidth];
            const int32_t down = parentData[j + 1 + (i + 2) * parentWidth];
            const int32_t left = parentData[j + (i + 1) * parentWidth];
            const int32_t right = parentData[j + 2 + (i + 1) * parentWidth];
            int32_t value = parentData[j + 1 + (i + 1) * parentWidth];
            if (left == right && up == down) {
                SetChunkSeed(int64_t{areaX} + j, int64_t{areaZ} + i);
                value = SelectRandom(left, up);
            } else if (up == down) {
                value = up;
            } else if (left == right) {
                value = left;
            }
            result[j + i * areaWidth] = value;
        }
    }
    return result;
}

}  // namespace Delvemark::Generators
