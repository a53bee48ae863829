#pragma once

#include "gameplay/BlockEvents.h"

namespace Delvemark {

class Water;

// The player's side of water blocks: a placed water block starts to flow,
// an empty bucket scoops water up, and using flowing water fills it to the
// top again. The flow itself is the open world's.
//
// Main thread only.
class WaterEvents final : public BlockEvents {
public:
    // The open world's flowing water; none: water behaves like any block.
    static inline Water* flow = nullptr;

    void OnMouseDown(int mouseButton, BlockInfo& blockInfo) override;
    void OnBlockPlace(const Block& block, BlockInfo& blockInfo) override;
};

}  // namespace Delvemark
