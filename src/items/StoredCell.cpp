/*
 * Checks each part of a stored cell against its own range; one part outside is enough to refuse
 * the cell.
 */
#include "items/StoredCell.h"

namespace Delvemark {

namespace {

// high itself is outside: with chunkRows at 64, chunk rows -64 to 63 pass.
bool Within(int32_t value, int32_t low, int32_t high) {
    return value >= low && value < high;
}

}  // namespace

bool CellBounds::Contains(const StoredCell& cell) const {
    const Index& local = cell.localIndex;
    const Index& chunk = cell.chunkIndex;
    const Index& region = cell.regionIndex;
    return Within(local.x, 0, chunkWidth) && Within(local.y, 0, chunkHeight) &&
           Within(local.z, 0, chunkWidth) && Within(chunk.x, 0, regionSize) &&
           Within(chunk.y, -chunkRows, chunkRows) && Within(chunk.z, 0, regionSize) &&
           Within(region.x, -regionReach, regionReach) &&
           Within(region.y, -regionReach, regionReach) &&
           Within(region.z, -regionReach, regionReach);
}

}  // namespace Delvemark
