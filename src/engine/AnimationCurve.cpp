/*
 * Evaluates a keyed curve by finding the two keys around a time and blending their values and
 * slopes.
 */
#include "engine/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace Engine {

AnimationCurve::AnimationCurve(std::initializer_list<Key> initial) : keys(initial) {
    // Stable, so keys at the same time keep the order they were given in.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Key& a, const Key& b) { return a.time < b.time; });
}

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) {
        return 0.0f;
    }
    // Written as a negation so that NaN, which fails every comparison, also ends here.
    if (!(time > keys.front().time)) {
        return keys.front().value;
    }
    if (time >= keys.back().time) {
        return keys.back().value;
    }
    // The early returns above guarantee a key on both sides of `time`, so `next - 1` and `*next`
    // exist.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const Key& key) { return t < key.time; });
    const Key& right = *next;
    const Key& left = *(next - 1);
    const float span = right.time - left.time;
    if (!(span > 0.0f)) {
        return right.value;
    }
    const float t = (time - left.time) / span;
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float h00 = 2.0f * t3 - 3.0f * t2 + 1.0f;
    const float h10 = t3 - 2.0f * t2 + t;
    const float h01 = -2.0f * t3 + 3.0f * t2;
    // With flat tangents and values 0 and 1, t = 0.25 gives 0.15625.
    const float h11 = t3 - t2;
    return h00 * left.value + h10 * span * left.outTangent + h01 * right.value +
           h11 * span * right.inTangent;
}

}  // namespace Engine
