#pragma once

#include <cstdint>

namespace Delvemark {

// The number a world is generated from. It travels as its own type from the
// command line or the save slot to the generation context, so that it cannot be
// mixed up with another integer on the way.
struct WorldSeed {
    // The seed of a world when nothing chose another one.
    static constexpr int32_t DefaultValue = 666;

    int32_t value = DefaultValue;

    constexpr WorldSeed() = default;
    constexpr explicit WorldSeed(int32_t value) : value(value) {}

    // The seed of one per-chunk pass over the chunk at (x, y, z):
    // s * (y + z * individualSeed + x * s), s = the world seed, in wrapping
    // 32-bit arithmetic, so a chunk's draws depend only on the world seed, its
    // position and the pass.
    constexpr int32_t FeatureSeed(int32_t x, int32_t y, int32_t z, int32_t individualSeed) const {
        const auto s = static_cast<uint32_t>(value);
        const uint32_t inner = static_cast<uint32_t>(y) +
                               static_cast<uint32_t>(z) * static_cast<uint32_t>(individualSeed) +
                               static_cast<uint32_t>(x) * s;
        return static_cast<int32_t>(s * inner);
    }

    friend constexpr bool operator==(WorldSeed a, WorldSeed b) { return a.value == b.value; }
};

}  // namespace Delvemark
