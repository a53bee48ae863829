#pragma once

#include <cstdint>

#include "world/BlockType.h"
#include "world/ItemEnums.h"

namespace Delvemark {

struct ItemData;

// A smelting recipe: what goes in (by group, or by type and for blocks block
// type), what comes out and how long one item takes.
struct SmeltingData {
    Enums::ItemGroups groupType = Enums::ItemGroups::None;
    Enums::ItemType itemType = Enums::ItemType::None;
    Enums::ItemType outputType = Enums::ItemType::None;
    BlockType blockType = BlockType::Uncalculated;
    BlockType outputBlockType = BlockType::Uncalculated;
    float smeltingTime = 10.0f;
    int32_t outputCount = 4;
};

// A fuel: what burns, how long one item lasts, and how much faster it smelts.
struct HeatSourceData {
    Enums::ItemGroups groupType = Enums::ItemGroups::None;
    Enums::ItemType itemType = Enums::ItemType::None;
    BlockType blockType = BlockType::Uncalculated;
    // Divides the smelting time.
    float smeltingEfficiency = 1.0f;
    float burningTime = 10.0f;
};

// The rule both lists match by: a group that is not None equal to the
// item's, or the item's type (and for blocks its block type).
bool Matches(Enums::ItemGroups groupType, Enums::ItemType itemType, BlockType blockType,
             const ItemData& item);
bool Matches(const SmeltingData& entry, const ItemData& item);
bool Matches(const HeatSourceData& entry, const ItemData& item);

}  // namespace Delvemark
