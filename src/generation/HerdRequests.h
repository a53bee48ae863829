#pragma once

#include <cstdint>

#include "generation/AnimalTypes.h"

namespace Delvemark {
class Chunk;
}

namespace Delvemark::Generators {

// Where the decorator sends the herds it wants: the herd manager queues each
// request under its lock (from the generation worker) and spawns the animals
// on the main thread.
class HerdRequests {
public:
    virtual ~HerdRequests() = default;
    // A herd of `herdSize` at chunk-local (x, y, z) of `chunk`.
    virtual void Generate(int32_t x, int32_t y, int32_t z, Chunk& chunk, AnimalTypes animal,
                          int32_t herdSize) = 0;
};

}  // namespace Delvemark::Generators
