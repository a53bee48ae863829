/*
 * Looks up a chunk and its 26 neighbours once and keeps two parallel arrays in step: owners holds
 * the shared references, raw the plain pointers that the lookups read.
 */
#include "lighting/NeighbourChunks.h"

#include "world/Chunk.h"
#include "world/ChunkManager.h"

namespace Delvemark {

// Each of the 27 slots is written, so a reused table needs no Clear first.
void NeighbourChunks::Fill(Chunk& centre) {
    width = centre.Width();
    height = centre.Height();
    const ChunkManager& manager = centre.Manager();
    for (int32_t dy = -1; dy <= 1; dy++) {
        for (int32_t dz = -1; dz <= 1; dz++) {
            for (int32_t dx = -1; dx <= 1; dx++) {
                // For example the chunk below the centre, (0, -1, 0), gets slot 2 * 9 + 4 = 22.
                const int32_t slot = Slot(dx, dy, dz);
                if (dx == 0 && dy == 0 && dz == 0) {
                    owners[static_cast<size_t>(slot)] = centre.weak_from_this().lock();
                    raw[static_cast<size_t>(slot)] = &centre;
                    continue;
                }
                const Index index(centre.chunkIndex.x + dx, centre.chunkIndex.y + dy,
                                  centre.chunkIndex.z + dz);
                std::shared_ptr<Chunk> neighbour = manager.GetChunk(centre.regionIndex, index);
                if (neighbour &&
                    (neighbour->pipeline.TerrainNeedsGenerated() || neighbour->IsRemoved())) {
                    neighbour.reset();
                }
                // The pointer has to be taken before the move, which leaves neighbour empty.
                raw[static_cast<size_t>(slot)] = neighbour.get();
                owners[static_cast<size_t>(slot)] = std::move(neighbour);
            }
        }
    }
}

void NeighbourChunks::Clear() {
    for (auto& owner : owners) {
        owner.reset();
    }
    raw.fill(nullptr);
}

// The centre is never dropped, because Centre dereferences its slot without a check.
void NeighbourChunks::MarkMissing(int32_t dx, int32_t dy, int32_t dz) {
    if (dx == 0 && dy == 0 && dz == 0) {
        return;
    }
    const size_t slot = static_cast<size_t>(Slot(dx, dy, dz));
    raw[slot] = nullptr;
    owners[slot].reset();
}

}  // namespace Delvemark
