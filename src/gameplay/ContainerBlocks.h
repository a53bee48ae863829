#pragma once

#include "gameplay/BlockEvents.h"

namespace Delvemark::GameItems {

// Blocks that open a screen with button 1 and take a hit at once with
// button 0 (no click delay): the chest, the crafting bench and the furnace.

class Chest : public BlockEvents {
public:
    void OnMouseDown(int mouseButton, BlockInfo& blockInfo) override;
    // Only the selection box: looking at a chest neither hits nor places.
    void OnLook(BlockInfo& blockInfo) override;
    void OnBlockPlace(const Block& block, BlockInfo& blockInfo) override;
    // Drops what the chest held besides the block's own drops.
    void OnBlockDestroy(BlockInfo& blockInfo, const Block& block) override;
};

class CraftingBench : public BlockEvents {
public:
    // A squared distance: the screen closes once the player is 3 units away.
    static constexpr float CloseGUIDistance = 9.0f;

    void CheckEvents(BlockInfo& blockInfo) override;
    void OnMouseDown(int mouseButton, BlockInfo& blockInfo) override;
};

class Furnace : public BlockEvents {
public:
    void OnMouseDown(int mouseButton, BlockInfo& blockInfo) override;
    void OnBlockPlace(const Block& block, BlockInfo& blockInfo) override;
    // A lit furnace goes out first, so it drops as an unlit one.
    void OnBlockDestroy(BlockInfo& blockInfo, const Block& block) override;
};

}  // namespace Delvemark::GameItems
