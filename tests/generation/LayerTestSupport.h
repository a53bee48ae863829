#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "generation/GenerationLayer.h"
#include "generation/IntCache.h"

namespace LayerTesting {

using Delvemark::Generators::GenerationLayer;
using Delvemark::Generators::IntCache;

// A parent layer whose value at every cell is a fixed function of position.
class PatternLayer : public GenerationLayer {
public:
    explicit PatternLayer(std::function<int32_t(int32_t x, int32_t z)> pattern)
        : GenerationLayer(1), pattern(std::move(pattern)) {}

    std::span<int32_t> GetData(IntCache& cache, int32_t areaX, int32_t areaZ, int32_t areaWidth,
                               int32_t areaLength) override {
        const std::span<int32_t> result = cache.GetCachedArray(areaWidth * areaLength);
        for (int32_t i = 0; i < areaLength; i++) {
            for (int32_t j = 0; j < areaWidth; j++) {
                result[j + i * areaWidth] = pattern(areaX + j, areaZ + i);
            }
        }
        return result;
    }

    std::function<int32_t(int32_t, int32_t)> pattern;
};

inline PatternLayer Constant(int32_t value) {
    return PatternLayer([value](int32_t, int32_t) { return value; });
}

// A cheap position hash, for parents that need varied but fixed values.
inline uint32_t Scramble(int32_t x, int32_t z) {
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(z) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

// The layer's answer for a rectangle, copied out of the cache.
inline std::vector<int32_t> Request(GenerationLayer& layer, int32_t x, int32_t z, int32_t width,
                                    int32_t length) {
    IntCache cache;
    const std::span<int32_t> data = layer.GetData(cache, x, z, width, length);
    return {data.begin(), data.end()};
}

}  // namespace LayerTesting
