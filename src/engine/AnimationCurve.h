#pragma once

#include <initializer_list>
#include <vector>

namespace Engine {

// A curve through keys, evaluated by cubic Hermite segments between them
// and held flat at the first and last key's value outside them.
class AnimationCurve {
public:
    struct Key {
        float time = 0.0f;
        float value = 0.0f;
        // Slopes (value per time) into and out of the key.
        float inTangent = 0.0f;
        float outTangent = 0.0f;
    };

    AnimationCurve() = default;
    // Keys in any order; they are sorted by time.
    AnimationCurve(std::initializer_list<Key> keys);

    // A NaN time gives the first key's value; no keys give 0.
    float Evaluate(float time) const;
    const std::vector<Key>& Keys() const { return keys; }

private:
    std::vector<Key> keys;
};

}  // namespace Engine
