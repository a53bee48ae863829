#include "lighting/LightBox.h"

#include "lighting/NeighbourChunks.h"
#include "world/Chunk.h"

namespace Delvemark {

void LightBox::Fill(const NeighbourChunks& table, int32_t minY, int32_t maxY) {
    neighbours = &table;
    const Chunk& centre = table.Centre();
    const int32_t width = centre.Width();
    sizeXZ = width + 2;
    sizeY = maxY - minY + 1;
    lowestRow = minY;
    levels.resize(static_cast<size_t>(sizeXZ) * static_cast<size_t>(sizeXZ) *
                  static_cast<size_t>(sizeY > 0 ? sizeY : 0));
    size_t cell = 0;
    for (int32_t y = minY; y <= maxY; y++) {
        const bool rowInside = y >= 0 && y < centre.Height();
        for (int32_t z = -1; z <= width; z++) {
            for (int32_t x = -1; x <= width; x++, cell++) {
                if (rowInside && x >= 0 && x < width && z >= 0 && z < width) {
                    levels[cell] = static_cast<int16_t>(centre.GetLightValue(x, y, z));
                    continue;
                }
                int32_t light = 0;
                levels[cell] =
                    table.TryGetLight(x, y, z, light) ? static_cast<int16_t>(light) : int16_t{-1};
            }
        }
    }
}

bool LightBox::TryGetLight(int32_t x, int32_t y, int32_t z, int32_t& light) const {
    const int32_t bx = x + 1;
    const int32_t bz = z + 1;
    const int32_t by = y - lowestRow;
    if (bx < 0 || bx >= sizeXZ || bz < 0 || bz >= sizeXZ || by < 0 || by >= sizeY) {
        return neighbours->TryGetLight(x, y, z, light);
    }
    const int32_t value = levels[static_cast<size_t>(bx + bz * sizeXZ + by * sizeXZ * sizeXZ)];
    if (value < 0) {
        return false;
    }
    light = value;
    return true;
}

}  // namespace Delvemark
