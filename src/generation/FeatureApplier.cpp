/*
 * Replays one target's range of a feature list on the live chunk, in order, so later writes meet
 * what earlier ones left. It must run before the target is marked taken, because that drops the
 * range's writes.
 */
#include "generation/FeatureApplier.h"

#include <memory>

#include "world/Chunk.h"
#include "world/ChunkManager.h"

namespace Delvemark::Generators {

void ApplyFeatures(const FeatureList& list, const FeatureList::Target& target, Chunk& chunk) {
    std::shared_ptr<HeightMapData> heights;
    // The range is half-open: begin 40 and end 43 apply writes 40, 41 and 42. A taken target has
    // begin equal to end and changes nothing.
    for (uint32_t i = target.begin; i < target.end; i++) {
        const FeatureList::Write& write = list.writes[i];
        const int32_t x = write.x, y = write.y, z = write.z;
        switch (write.kind) {
            case FeatureList::Write::Kind::Block:
                chunk.SetBlock(x, y, z, write.Data(), false, false, write.overwriteExisting, false);
                break;
            case FeatureList::Write::Kind::Replace:
                // Compared with the block there now, so a cell an earlier vein turned to ore no
                // longer matches its rock.
                if (chunk.GetBlockTypeSimple(x, y, z) == write.Replaced()) {
                    chunk.SetBlock(x, y, z, write.Data(), false, false, true, false);
                }
                break;
            case FeatureList::Write::Kind::Decoration: {
                chunk.SetBlockRaw(x, y, z, write.Data(), true);
                chunk.SetBlockDirectionSimple(x, y, z, write.Facing());
                // The index counts from the start of the whole list's placements, not from this
                // target's range; -1 means none.
                if (write.storePlacement && write.placement >= 0) {
                    const FeatureList::Placement& placement =
                        list.placements[static_cast<size_t>(write.placement)];
                    chunk.SetDecorationOffsetAndScale(x, y, z, placement.offset, placement.scale);
                }
                // Its row is meshed, and the raw write leaves the column's
                // ground height alone: forget it, as a full write would.
                chunk.MaxBlockHeight(y + 1);
                // Fetched at the first plant and reused, so a range without plants skips the
                // lookup.
                if (!heights) {
                    heights = chunk.Manager().GetHeightMap(chunk.regionIndex, chunk.chunkIndex);
                }
                heights->Set(x, z, -1);
                break;
            }
            case FeatureList::Write::Kind::Facing:
                chunk.SetBlockDirectionSimple(x, y, z, write.Facing());
                break;
        }
    }
}

}  // namespace Delvemark::Generators
