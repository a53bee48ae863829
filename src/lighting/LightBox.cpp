#include "lighting/LightBox.h"

#include <algorithm>

#include "lighting/NeighbourChunks.h"
#include "world/Chunk.h"

namespace Delvemark {

void LightBox::Fill(const NeighbourChunks& table, int32_t minY, int32_t maxY) {
    neighbours = &table;
    const Chunk& centre = table.Centre();
    const int32_t width = centre.Width();
    const int32_t height = centre.Height();
    sizeXZ = width + 2;
    sizeY = maxY - minY + 1;
    lowestRow = minY;
    const size_t count = static_cast<size_t>(sizeXZ) * static_cast<size_t>(sizeXZ) *
                         static_cast<size_t>(sizeY > 0 ? sizeY : 0);
    levels.resize(count);
    cornerBrightness.resize(count);
    cornerStamp.resize(count, 0);
    if (++stamp == 0) {
        std::fill(cornerStamp.begin(), cornerStamp.end(), 0u);
        stamp = 1;
    }
    // Row by row, as the mesh builder copies its cells.
    size_t cell = 0;
    for (int32_t y = minY; y <= maxY; y++) {
        const int32_t sy = y < 0 ? -1 : (y >= height ? 1 : 0);
        const int32_t localY = y - sy * height;
        for (int32_t z = -1; z <= width; z++) {
            const int32_t sz = z < 0 ? -1 : (z >= width ? 1 : 0);
            const int32_t localZ = z - sz * width;
            const Chunk* left = table.Get(-1, sy, sz);
            const Chunk* middle = table.Get(0, sy, sz);
            const Chunk* right = table.Get(1, sy, sz);
            levels[cell++] =
                left != nullptr
                    ? static_cast<int16_t>(left->GetLightValue(width - 1, localY, localZ))
                    : int16_t{-1};
            if (middle != nullptr) {
                const int32_t raw = middle->ConvertBlockIndex(0, localY, localZ);
                for (int32_t x = 0; x < width; x++) {
                    levels[cell++] = static_cast<int16_t>(middle->GetLightValue(raw + x));
                }
            } else {
                for (int32_t x = 0; x < width; x++) {
                    levels[cell++] = -1;
                }
            }
            levels[cell++] = right != nullptr
                                 ? static_cast<int16_t>(right->GetLightValue(0, localY, localZ))
                                 : int16_t{-1};
        }
    }
}

bool LightBox::TryGetLightOutside(int32_t x, int32_t y, int32_t z, int32_t& light) const {
    return neighbours->TryGetLight(x, y, z, light);
}

}  // namespace Delvemark
