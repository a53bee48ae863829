#pragma once

#include <cstddef>
#include <cstdint>

#include "generation/ScaleCurve.h"

namespace Delvemark::Generators {

// How caves, caverns and ravines are shaped. The values here are the
// defaults; the world's content sets its own. Curves map 0...1 to 0...1.
struct CarverSettings {
    bool cavesEnabled = true;
    bool ravinesEnabled = true;
    bool enableCaverns = true;

    // Out of 99: a chunk starts a tunnel when a roll of 1...99 reaches it.
    int32_t caveSpawnChance = 90;
    int32_t cavesMinSpawnHeight = 5;
    int32_t cavesMinLength = 90;
    int32_t cavesMaxLength = 120;
    float cavesMinWidth = 1.5f;
    float cavesMaxWidth = 4.0f;
    int32_t thickerCaveChance = 10;
    int32_t thickerCavesMaxScale = 4;
    int32_t caveLowerDecayChance = 6;
    float cavesDirectionDeviation = 4.0f;
    float caveDirectionDeviationStrength = 0.1f;
    float cavesDirectionDeviationDecay = 0.75f;
    float cavesDepthScale = 1.0f;
    float cavesDepthRange = 0.0f;
    float cavesDepthDeviationSmoothing = 0.9f;
    float cavesLowDepthDecay = 0.9f;
    float cavesNormalDepthDecay = 0.7f;

    ScaleCurve cavernWidthCurve;
    int32_t cavernSpawnChance = 4;
    int32_t cavernMinWidth = 1;
    int32_t cavernMaxWidth = 6;

    int32_t ravineSpawnChance = 50;
    double ravineMinWidth = 1.5;
    double ravineMaxWidth = 4.0;
    ScaleCurve ravineWidthCurve;
    ScaleCurve ravineLengthCurve;
    double ravineHeightRatio = 3.0;
    float ravineWidthDeviation = 0.25f;
    float ravineDirectionDeviation = 4.0f;
    float ravineHeightDeviation = 2.0f;
    int32_t ravineDirectionSmoothing = 15;
    int32_t ravineMinLength = 90;
    int32_t ravineMaxLength = 120;
};

}  // namespace Delvemark::Generators
