#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Delvemark::Generators {

// Pool of integer arrays for the layer stack. A biome lookup asks every layer
// for a few arrays; recycling them keeps the lookups free of allocations once
// warm. Small arrays have a fixed 256 entries, large ones the largest size seen.
//
// Every array handed out stays valid until the next ResetCache: a layer may
// hold its parent's answer while it asks for more arrays, so an array outgrown
// by a larger request is retired, not freed, until the reset.
//
// One pool per generation context; used by one thread at a time.
class IntCache {
public:
    static constexpr int32_t SmallArrayLength = 256;

    // An array of at least arrayLength entries, viewed as exactly arrayLength.
    // The contents are stale: callers write every cell they later read.
    std::span<int32_t> GetCachedArray(int32_t arrayLength);
    void ResetCache();

    int32_t IntCacheSize() const { return intCacheSize; }
    // Arrays created since construction; flat once the pool is warm.
    int64_t ArraysCreated() const { return arraysCreated; }

private:
    using Array = std::unique_ptr<int32_t[]>;
    Array CreateArray(int32_t length);

    int32_t intCacheSize = SmallArrayLength;
    int64_t arraysCreated = 0;
    std::vector<Array> freeSmallArrays;
    std::vector<Array> inUseSmallArrays;
    std::vector<Array> freeLargeArrays;
    std::vector<Array> inUseLargeArrays;
    std::vector<Array> retiredLargeArrays;
};

}  // namespace Delvemark::Generators
