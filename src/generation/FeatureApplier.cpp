#include "generation/FeatureApplier.h"

#include <memory>

#include "world/Chunk.h"
#include "world/ChunkManager.h"

namespace Delvemark::Generators {

void ApplyFeatures(const FeatureList& list, const FeatureList::Target& target, Chunk& chunk) {
    std::shared_ptr<HeightMapData> heights;
    for (uint32_t i = target.begin; i < target.end; i++) {
        const FeatureList::Write& write = list.writes[i];
        switch (write.kind) {
            case FeatureList::Write::Kind::Block:
                chunk.SetBlock(write.x, write.y, write.z, write.data, false, false,
                               write.overwriteExisting, false);
                break;
            case FeatureList::Write::Kind::Replace:
                if (chunk.GetBlockTypeSimple(write.x, write.y, write.z) == write.replaced) {
                    chunk.SetBlock(write.x, write.y, write.z, write.data, false, false, true,
                                   false);
                }
                break;
            case FeatureList::Write::Kind::Decoration: {
                chunk.SetBlockRaw(write.x, write.y, write.z, write.data, true);
                chunk.SetBlockDirectionSimple(write.x, write.y, write.z, write.direction);
                if (write.storePlacement && write.placement >= 0) {
                    const FeatureList::Placement& placement =
                        list.placements[static_cast<size_t>(write.placement)];
                    chunk.SetDecorationOffsetAndScale(write.x, write.y, write.z, placement.offset,
                                                      placement.scale);
                }
                // Its row is meshed, and the raw write leaves the column's
                // ground height alone: forget it, as a full write would.
                chunk.MaxBlockHeight(write.y + 1);
                if (!heights) {
                    heights = chunk.Manager().GetHeightMap(chunk.regionIndex, chunk.chunkIndex);
                }
                heights->Set(write.x, write.z, -1);
                break;
            }
            case FeatureList::Write::Kind::Facing:
                chunk.SetBlockDirectionSimple(write.x, write.y, write.z, write.direction);
                break;
        }
    }
}

}  // namespace Delvemark::Generators
