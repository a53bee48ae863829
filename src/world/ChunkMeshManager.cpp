/*
 * Attaches a mesh builder to a chunk, first letting go of the chunk it served before, and resets
 * its progress flags.
 */
#include "world/ChunkMeshManager.h"

#include "world/Chunk.h"

namespace Delvemark {

void ChunkMeshManager::Initialise(Chunk& target, bool instantBuilder) {
    // A chunk under instant rebuild belongs to the instant builder.
    if (target.pipeline.BuildingInstantly() && !instantBuilder) {
        return;
    }
    if (Chunk* previous = chunk.load(); previous != nullptr && previous != &target) {
        ChunkMeshManager* expected = this;
        // Clears the old chunk's link only if it still names this builder, so another builder
        // attached since stays.
        previous->meshBuilder.compare_exchange_strong(expected, nullptr);
    }
    if (isInstant) {
        target.meshBuilder.store(nullptr);
    }
    chunk.store(&target);
    target.meshBuilder.store(this);
    calculating.store(false);
    building.store(false);
    inUse.store(true);
}

}  // namespace Delvemark
