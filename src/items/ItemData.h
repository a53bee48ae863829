#pragma once

#include <cstdint>
#include <string>

#include "world/BlockType.h"
#include "world/ItemEnums.h"

namespace Delvemark {

// One stack of items: a kind, for blocks the block kind, and how many. The
// player's hand is chosen from the stack in the selected quick-bar slot.
// The inventory adds the stack's place in its screens and its icon.
struct ItemData {
    Enums::ItemGroups group = Enums::ItemGroups::None;
    Enums::ItemType type = Enums::ItemType::None;
    std::string name;
    // Every placeable block is the item kind Block with its block kind here.
    BlockType blockType = BlockType::Uncalculated;
    int32_t maxStackCount = 64;
    int32_t count = 0;

    int32_t FreeSlots() const { return maxStackCount - count; }
};

}  // namespace Delvemark
