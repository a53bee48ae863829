/*
 * Holds the light settings and works out the level that passes from one block to the next: the
 * block's kind picks a loss, which is taken off the incoming level.
 */
#include "lighting/LightLevels.h"

#include <algorithm>

#include "lighting/LightCurve.h"
#include "world/BlockDatabase.h"

namespace Delvemark {

int32_t LightLevels::MaxLight = 16;
int32_t LightLevels::MinLight = 1;
int32_t LightLevels::TransparentLightLoss = 6;
int32_t LightLevels::AirLightLoss = 3;

int32_t LightLevels::GetNewLightLevel(const BlockDatabase& database, BlockType blockType,
                                      int32_t light, bool downwards) {
    int32_t loss;
    // Settled before the lookup, so these two types never reach the database.
    if (blockType == BlockType::Uncalculated || blockType == BlockType::Air) {
        loss = AirLightLoss;
    } else {
        switch (database.GetBlock(blockType).transparency) {
            case Transparency::Solid:
                return 0;
            case Transparency::Transparent:
                loss = TransparentLightLoss;
                break;
            case Transparency::SemiTransparent:
            default:
                // Light falling straight into leaves barely dims; the reduced
                // loss is for semi-transparent blocks only, never for air.
                loss = (downwards && light >= MaxLight) ? 1 : AirLightLoss;
                break;
        }
    }
    // Through air, 16 becomes 13, 10, 7, 4, 1 and then stays at 1, the lowest level a block that
    // is not solid gets.
    return std::max(light - loss, MinLight);
}

}  // namespace Delvemark
