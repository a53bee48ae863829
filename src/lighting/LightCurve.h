#pragma once

#include <functional>

namespace Delvemark {

// A curve over 0...1, as the scene's day and night curves are authored.
using LightCurve = std::function<float(float)>;

// Ease-in-out from (0, 0) to (1, 1) with zero slope at both ends: 3t^2 - 2t^3,
// 0 below the range and 1 above it.
inline float EaseInOut(float t) {
    if (!(t > 0.0f)) {  // also NaN
        return 0.0f;
    }
    if (t >= 1.0f) {
        return 1.0f;
    }
    return t * t * (3.0f - 2.0f * t);
}

// The defaults the game scene starts with: brightness that rises at dawn,
// holds through the day and falls at dusk, from `floor` to 1; and the sun's
// progress over a half of the cycle.
LightCurve DefaultDayIntensityCurve(float floor);
LightCurve LinearCurve();

}  // namespace Delvemark
