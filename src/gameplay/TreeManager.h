#pragma once

#include <cstdint>
#include <vector>

#include "engine/SingletonComponent.h"
#include "framework/Random.h"
#include "gameplay/WorldBlock.h"

namespace Delvemark {

class ChunkManager;

namespace Generators {
class TreeGenerator;
}

// Grows saplings into trees after a random time. A crown reaches into the
// chunks around the sapling's, so every chunk the tree wrote into is queued
// for new light and meshes. Pending growth lives only in memory.
//
// Main thread only.
class TreeManager : public Engine::SingletonComponent<TreeManager> {
public:
    float minGrowTime = 60.0f;
    float maxGrowTime = 180.0f;
    // Not owned; nothing grows without them.
    ChunkManager* chunkManager = nullptr;
    const Generators::TreeGenerator* trees = nullptr;
    BrennixFramework::Random random{2117};

    void Grow(const BlockInfo& info);
    // The growth step itself; the chunk indices the tree wrote into, in the
    // order first written.
    std::vector<Index> GrowNow(const WorldBlock& cell);
    int32_t PendingGrowths() const { return pending; }

private:
    int32_t pending = 0;
};

}  // namespace Delvemark
