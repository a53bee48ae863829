#include "lighting/LightCurve.h"

#include <algorithm>
#include <cmath>

namespace Delvemark {

LightCurve DefaultDayIntensityCurve(float floor) {
    return [floor](float t) {
        // Dawn takes the first fifth of the day, dusk the last fifth.
        const float rise = EaseInOut(t / 0.2f);
        const float fall = EaseInOut((1.0f - t) / 0.2f);
        return floor + (1.0f - floor) * std::min(rise, fall);
    };
}

LightCurve LinearCurve() {
    return [](float t) { return std::clamp(t, 0.0f, 1.0f); };
}

}  // namespace Delvemark
