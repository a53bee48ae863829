/*
 * Splits a chunk index into a region and a chunk inside it, and joins the two again into positions
 * counted from the world's origin. The split keeps region * regionSize + chunk unchanged on x and
 * z while the region fits 32 bits.
 */
#include "world/RegionIndexing.h"

#include "framework/BrenMaths.h"

namespace Delvemark {

// Floor division gives what stepping one region at a time gives, without a
// loop that a far-off index could make long.
Index ChunkIndexToRegion(const Index& existingRegion, Index& chunkIndex, int32_t regionSize) {
    const int32_t stepsX = BrennixFramework::BrenMaths::FloorDivide(chunkIndex.x, regionSize);
    const int32_t stepsZ = BrennixFramework::BrenMaths::FloorDivide(chunkIndex.z, regionSize);
    const Index region(static_cast<int32_t>(static_cast<uint32_t>(existingRegion.x) +
                                            static_cast<uint32_t>(stepsX)),
                       0,
                       static_cast<int32_t>(static_cast<uint32_t>(existingRegion.z) +
                                            static_cast<uint32_t>(stepsZ)));
    // The steps are taken before this rewrite. With regionSize 16, x = -17 gives -2 steps and -17
    // + 32 = 15. Near the 32-bit minimum, steps times regionSize can fall below it, hence the
    // 64-bit product.
    chunkIndex = Index(static_cast<int32_t>(static_cast<int64_t>(chunkIndex.x) -
                                            static_cast<int64_t>(stepsX) * regionSize),
                       chunkIndex.y,
                       static_cast<int32_t>(static_cast<int64_t>(chunkIndex.z) -
                                            static_cast<int64_t>(stepsZ) * regionSize));
    return region;
}

int64_t WorldChunkCoordinate(int32_t regionCoordinate, int32_t chunkCoordinate,
                             int32_t regionSize) {
    // Widening the first operand makes the whole sum 64-bit: region -1, chunk 15 and size 16 give
    // -1.
    return int64_t{regionCoordinate} * regionSize + chunkCoordinate;
}

int64_t FirstBlockOfChunk(int32_t regionCoordinate, int32_t chunkCoordinate, int32_t regionSize,
                          int32_t chunkWidth) {
    return WorldChunkCoordinate(regionCoordinate, chunkCoordinate, regionSize) * chunkWidth;
}

}  // namespace Delvemark
