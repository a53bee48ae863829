#include "world/RegionIndexing.h"

namespace Delvemark {

namespace {

// Floor division gives what stepping one region at a time gives, without a
// loop that a far-off index could make long. Done in 64 bits so that no
// intermediate value overflows.
int32_t FloorDivide(int32_t value, int32_t divisor) {
    const int64_t v = value;
    const int64_t d = divisor;
    int64_t q = v / d;
    if ((v % d != 0) && ((v < 0) != (d < 0))) {
        q -= 1;
    }
    return static_cast<int32_t>(q);
}

}  // namespace

Index ChunkIndexToRegion(const Index& existingRegion, Index& chunkIndex, int32_t regionSize) {
    const int32_t stepsX = FloorDivide(chunkIndex.x, regionSize);
    const int32_t stepsZ = FloorDivide(chunkIndex.z, regionSize);
    const Index region(static_cast<int32_t>(static_cast<uint32_t>(existingRegion.x) +
                                            static_cast<uint32_t>(stepsX)),
                       0,
                       static_cast<int32_t>(static_cast<uint32_t>(existingRegion.z) +
                                            static_cast<uint32_t>(stepsZ)));
    chunkIndex = Index(static_cast<int32_t>(static_cast<int64_t>(chunkIndex.x) -
                                            static_cast<int64_t>(stepsX) * regionSize),
                       chunkIndex.y,
                       static_cast<int32_t>(static_cast<int64_t>(chunkIndex.z) -
                                            static_cast<int64_t>(stepsZ) * regionSize));
    return region;
}

}  // namespace Delvemark
