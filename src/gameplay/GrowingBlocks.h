#pragma once

#include "gameplay/BlockEvents.h"

namespace Delvemark::GameItems {

// A placed sapling starts growing into a tree.
class Sapling : public BlockEvents {
public:
    void OnBlockPlace(const Block& block, BlockInfo& blockInfo) override;
};

// A placed seed block starts growing into its crop.
class Seed : public BlockEvents {
public:
    void OnBlockPlace(const Block& block, BlockInfo& blockInfo) override;
};

}  // namespace Delvemark::GameItems
