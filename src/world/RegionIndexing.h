#pragma once

#include <cstdint>

#include "world/Index.h"

namespace Delvemark {

// The region holding a chunk index given relative to existingRegion; the chunk
// index is rewritten into that region's range 0...regionSize - 1 on x and z
// (y untouched, hash reset). The returned region has y = 0.
// (-1, y, 5) in region (0, 0, 0) gives region (-1, 0, 0) and chunk (s - 1, y, 5).
Index ChunkIndexToRegion(const Index& existingRegion, Index& chunkIndex, int32_t regionSize);

// The chunk coordinate along x or z counted from the world's origin (not split
// into region and chunk). 64-bit: a region far out times the region size does
// not fit 32 bits.
int64_t WorldChunkCoordinate(int32_t regionCoordinate, int32_t chunkCoordinate, int32_t regionSize);

// The world block coordinate of a chunk's first cell along x or z, 64-bit for
// the same reason.
int64_t FirstBlockOfChunk(int32_t regionCoordinate, int32_t chunkCoordinate, int32_t regionSize,
                          int32_t chunkWidth);

}  // namespace Delvemark
