#pragma once

#include <cstdint>
#include <vector>

#include "world/BlockInfo.h"
#include "world/ChunkServices.h"

namespace Delvemark {

class Chunk;
class WaterManager;

// How flowing water behaves: a short time after a PlayerPlacedWater block
// appears it spreads to its eight horizontal neighbours, losing a third of
// its height per step, and falls at full height into the air below. Scooping
// and refilling with buckets, and the water that runs into a dug hole, go
// through here too.
//
// Main thread only. Spreads wait in a list of their own and run in
// RunDueSpreads, called once a frame with the game clock.
class Water final : public WaterFlow, public BlockBehaviour {
public:
    static constexpr double WaterSegmentHeight = 0.333333;
    static constexpr double MinimumHeight = 0.001;
    // A block spreads only while it is higher than this.
    static constexpr double SpreadingHeight = 0.0015;

    explicit Water(WaterManager& manager);

    // ---- BlockBehaviour: a placed water block gets full height unless it
    // already has one, and spreads after the delay.
    void OnBlockPlace(const Block& block, BlockInfo& blockInfo) override;
    void OnBlockDestroy(BlockInfo&, const Block&) override {}
    void OnBlockChange(BlockInfo&) override {}

    // ---- WaterFlow
    void SetWaterHeight(const BlockInfo& blockInfo, double height, bool addNewOnly) override;
    void CheckIfCanExpand(const BlockInfo& blockInfo) override;
    void UpdateNearbyWater(const Index& neighbourIndex, BlockInfo& destroyed) override;
    void EraseWaterHeight(const Index& worldIndex) override;

    // The spread of one block, when its delay is over.
    void Expand(const BlockInfo& info);
    // Spreads into one neighbour; true when water was placed there.
    bool CheckAndPlaceWater(BlockInfo info, double waterHeight, bool waterfall);
    // The height a neighbour gets from water of `waterHeight`.
    static double SpreadHeight(double waterHeight);
    static void UpdateChunk(Chunk& chunk);

    // An empty bucket scoops the flowing or still water block: it becomes
    // Air and the neighbouring still water starts to flow back. False when
    // the cell holds no water.
    bool Scoop(BlockInfo& blockInfo);
    // Clicking flowing water fills it to the top again and lets it spread.
    void Refill(BlockInfo& blockInfo);
    void FillWaterGaps(const BlockInfo& blockInfo);
    bool CheckForWaterGaps(const BlockInfo& blockInfo, Direction direction);

    // Runs every spread that was due by `now` and was scheduled before this
    // call; the spreads these schedule wait for a later call. The number run.
    size_t RunDueSpreads(double now);
    size_t PendingSpreads() const { return pending.size(); }
    // The clock the delays count on (seconds of game time).
    double now = 0.0;

private:
    struct PendingSpread {
        double due = 0.0;
        BlockInfo info;
    };
    WaterManager& manager;
    std::vector<PendingSpread> pending;
};

}  // namespace Delvemark
