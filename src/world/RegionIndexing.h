#pragma once

#include <cstdint>

#include "world/Index.h"

namespace Delvemark {

// The region holding a chunk index given relative to existingRegion; the chunk
// index is rewritten into that region's range 0...regionSize - 1 on x and z
// (y untouched, hash reset). The returned region has y = 0.
// (-1, y, 5) in region (0, 0, 0) gives region (-1, 0, 0) and chunk (s - 1, y, 5).
Index ChunkIndexToRegion(const Index& existingRegion, Index& chunkIndex, int32_t regionSize);

}  // namespace Delvemark
