#pragma once

#include <cstdint>

#include "framework/Random.h"

namespace Delvemark::Generators {

// Seed of a per-chunk pass: worldSeed * (y + z * salt + x * worldSeed) in
// 32-bit arithmetic that wraps, so a chunk's draws depend only on the world
// seed, the chunk's position and the pass.
constexpr int32_t ChunkRandomSeed(int32_t worldSeed, int32_t x, int32_t y, int32_t z,
                                  int32_t individualSeed) {
    const auto s = static_cast<uint32_t>(worldSeed);
    const uint32_t inner = static_cast<uint32_t>(y) +
                           static_cast<uint32_t>(z) * static_cast<uint32_t>(individualSeed) +
                           static_cast<uint32_t>(x) * s;
    return static_cast<int32_t>(s * inner);
}

// Reseeds the worker's generator for one pass over the chunk at (x, y, z).
inline void ChangeRandomSeed(BrennixFramework::Random& random, int32_t worldSeed, int32_t x,
                             int32_t y, int32_t z, int32_t individualSeed) {
    random.Reseed(ChunkRandomSeed(worldSeed, x, y, z, individualSeed));
}

}  // namespace Delvemark::Generators
