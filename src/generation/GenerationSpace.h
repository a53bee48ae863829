#pragma once

#include <cstdint>

#include "framework/Random.h"
#include "generation/WorldSettings.h"

namespace Delvemark::Generators {

// The sizes every carving and decorating pass works in: the chunk grid, the
// world's vertical layout and the seed.
struct GenerationSpace {
    int32_t chunkWidth = 16;
    int32_t chunkHeight = 32;
    // Initialise(chunkHeight) has run, so totalWorldHeight and groundLevelChunkY are set.
    WorldSettings world;
    int32_t worldSeed = 0;

    static GenerationSpace Make(int32_t chunkWidth, int32_t chunkHeight, WorldSettings world,
                                int32_t worldSeed) {
        world.Initialise(chunkHeight);
        return {chunkWidth, chunkHeight, world, worldSeed};
    }
};

// Reseeds the generator from the seed, a position and a per-pass salt, so a
// pass's draws depend only on the world seed and where it runs:
// seed * (y + z * salt + x * seed) in 32-bit arithmetic that wraps.
inline void ChangeRandomSeed(BrennixFramework::Random& random, int32_t worldSeed, int32_t x,
                             int32_t y, int32_t z, int32_t individualSeed) {
    const auto s = static_cast<uint32_t>(worldSeed);
    const uint32_t inner = static_cast<uint32_t>(y) +
                           static_cast<uint32_t>(z) * static_cast<uint32_t>(individualSeed) +
                           static_cast<uint32_t>(x) * s;
    random.Reseed(static_cast<int32_t>(s * inner));
}

}  // namespace Delvemark::Generators
