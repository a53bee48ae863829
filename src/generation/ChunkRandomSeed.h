#pragma once

#include <cstdint>

#include "framework/Random.h"
#include "world/WorldSeed.h"

namespace Delvemark::Generators {

// Reseeds the worker's generator for one pass over the chunk at (x, y, z), so
// a chunk's draws depend only on the world seed, its position and the pass.
inline void ChangeRandomSeed(BrennixFramework::Random& random, WorldSeed worldSeed, int32_t x,
                             int32_t y, int32_t z, int32_t individualSeed) {
    random.Reseed(worldSeed.FeatureSeed(x, y, z, individualSeed));
}

}  // namespace Delvemark::Generators
