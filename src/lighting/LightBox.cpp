/*
 * Sets up the box for one mesh pass by copying light levels in and making the corner cache stale,
 * and gives its memory back on request.
 */
#include "lighting/LightBox.h"

#include <algorithm>

#include "lighting/NeighbourChunks.h"
#include "world/Chunk.h"

namespace Delvemark {

void LightBox::Fill(const NeighbourChunks& table, int32_t minY, int32_t maxY) {
    // Later reads outside the box use this pointer, so the table must outlive them.
    neighbours = &table;
    const Chunk& centre = table.Centre();
    sizeXZ = centre.Width() + 2;
    sizeY = maxY - minY + 1;
    lowestRow = minY;
    const size_t count = static_cast<size_t>(sizeXZ) * static_cast<size_t>(sizeXZ) *
                         static_cast<size_t>(sizeY > 0 ? sizeY : 0);
    levels.resize(count);
    cornerBrightness.resize(count);
    cornerStamp.resize(count, 0);
    // A new stamp outdates all cached corners without clearing them; after a wrap to 0, old marks
    // could match again, so they are wiped.
    if (++stamp == 0) {
        std::fill(cornerStamp.begin(), cornerStamp.end(), 0u);
        stamp = 1;
    }
    table.CopyBox(minY, maxY, int16_t{-1}, levels, [](const Chunk& chunk, int32_t raw) {
        return static_cast<int16_t>(chunk.GetLightValue(raw));
    });
}

void LightBox::Release() {
    std::vector<int16_t>().swap(levels);
    std::vector<float>().swap(cornerBrightness);
    std::vector<uint32_t>().swap(cornerStamp);
    // Fresh corner marks start at zero again.
    stamp = 0;
}

bool LightBox::TryGetLightOutside(int32_t x, int32_t y, int32_t z, int32_t& light) const {
    return neighbours->TryGetLight(x, y, z, light);
}

}  // namespace Delvemark
