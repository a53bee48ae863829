#pragma once

#include <cstdint>

#include "world/Index.h"

namespace Delvemark {

// A furnace's or chest's cell as the store names it: the chunk-local cell,
// its chunk inside its region, and the region.
struct StoredCell {
    Index regionIndex;
    Index chunkIndex;
    Index localIndex;

    friend bool operator==(const StoredCell& a, const StoredCell& b) {
        return a.regionIndex == b.regionIndex && a.chunkIndex == b.chunkIndex &&
               a.localIndex == b.localIndex;
    }
};

// The cells a world can hold, to check stored ones against before they are
// used to look up or write a chunk.
struct CellBounds {
    int32_t chunkWidth = 16;
    int32_t chunkHeight = 32;
    int32_t regionSize = 24;
    // Chunk rows of a column, and regions on either side of the origin:
    // far beyond anything a world reaches.
    int32_t chunkRows = 64;
    int32_t regionReach = 1 << 20;

    bool Contains(const StoredCell& cell) const;
};

}  // namespace Delvemark
