#pragma once

#include <optional>

#include "world/BlockInfo.h"
#include "world/Index.h"

namespace Delvemark {

class ChunkManager;

// A block remembered by its world index instead of its chunk, for work that
// resumes later (growth, falling blocks): the chunk may unload meanwhile, and
// a handle that kept it would write into a chunk no longer in the world.
struct WorldBlock {
    Index world;

    static WorldBlock Of(const BlockInfo& blockInfo) { return {blockInfo.worldIndex()}; }
    // The cell in the chunk that holds it now; none when that chunk is not loaded.
    std::optional<BlockInfo> Resolve(const ChunkManager& manager) const;
};

}  // namespace Delvemark
