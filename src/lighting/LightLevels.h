#pragma once

#include <cstdint>

#include "lighting/LightCurve.h"
#include "world/BlockType.h"

namespace Delvemark {

class BlockDatabase;

// The light arithmetic every pass shares. The four values are copies of the
// lighting settings, made by LightingManager::Initialise before any worker
// starts and only read afterwards.
struct LightLevels {
    static int32_t MaxLight;
    static int32_t MinLight;
    static int32_t TransparentLightLoss;
    static int32_t AirLightLoss;
    static constexpr int32_t NoLight = 0;

    // The level a block of `blockType` gets from a neighbour at `light`.
    // `downwards`: the light comes from the block above.
    static int32_t GetNewLightLevel(const BlockDatabase& database, BlockType blockType,
                                    int32_t light, bool downwards);
    // lightCurve(light / MaxLight): ease-in-out from 0 to 1.
    static float LightValueToIntensity(float light) {
        return EaseInOut(light / static_cast<float>(MaxLight));
    }
};

}  // namespace Delvemark
