#pragma once

#include <cstdint>

namespace Delvemark {

class Chunk;

// HerdManager's request queue: recreates a saved herd in a chunk that was read
// from disk. Called on the generation worker; the herd manager appends the
// request under its own lock and spawns the herd on the main thread.
class HerdSpawning {
public:
    virtual ~HerdSpawning() = default;
    virtual void Generate(int32_t x, int32_t y, int32_t z, Chunk& chunk, int32_t animalType,
                          int32_t herdSize) = 0;
};

}  // namespace Delvemark
