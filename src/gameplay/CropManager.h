#pragma once

#include <cstdint>

#include "engine/SingletonComponent.h"
#include "framework/Random.h"
#include "gameplay/WorldBlock.h"
#include "items/ItemData.h"

namespace Delvemark {

class ChunkManager;

// Plants seeds on tilled dirt and grows them after a random time: the seed
// block turns back into tilled dirt with the crop standing on it. Pending
// growth lives only in memory; a world saved with seeds in it keeps them as
// seeds.
//
// Main thread only.
class CropManager : public Engine::SingletonComponent<CropManager> {
public:
    float minGrowTime = 30.0f;
    float maxGrowTime = 90.0f;
    // Not owned; growth waits for nothing without it.
    const ChunkManager* chunkManager = nullptr;
    BrennixFramework::Random random{1702};

    // `block` is the cell placed into; the seed goes into the tilled dirt
    // under it. True when a seed was planted (the caller takes one from the stack).
    bool PlaceSeeds(const ItemData& current, const BlockInfo& block);
    // Starts the growth of the seeds at that cell.
    void Grow(const BlockInfo& info);
    // The growth step itself, once the time has passed.
    void GrowNow(const WorldBlock& cell);
    // Growths waiting for their time.
    int32_t PendingGrowths() const { return pending; }

private:
    float GrowTime();
    int32_t pending = 0;
};

}  // namespace Delvemark
