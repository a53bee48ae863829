#pragma once

#include <utility>
#include <vector>

namespace Delvemark {

// A piecewise-linear curve over (time, value) keys in increasing time, held
// flat before the first and after the last key. Biomes use it to shape how a
// decoration's scale is spread between its bounds. With no keys it is the
// identity, an even spread.
struct ScaleCurve {
    std::vector<std::pair<float, float>> keys;

    float Evaluate(float time) const {
        if (keys.empty()) {
            return time;
        }
        if (time <= keys.front().first) {
            return keys.front().second;
        }
        for (size_t i = 1; i < keys.size(); i++) {
            const auto& [t1, v1] = keys[i];
            if (time <= t1) {
                const auto& [t0, v0] = keys[i - 1];
                const float span = t1 - t0;
                return span > 0.0f ? v0 + (v1 - v0) * ((time - t0) / span) : v1;
            }
        }
        return keys.back().second;
    }
};

}  // namespace Delvemark
