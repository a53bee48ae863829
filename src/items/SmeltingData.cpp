/*
 * Decides whether an item fits a smelting or fuel entry; both kinds of entry hand their fields to
 * one shared rule.
 */
#include "items/SmeltingData.h"

#include "items/ItemData.h"

namespace Delvemark {

bool Matches(Enums::ItemGroups groupType, Enums::ItemType itemType, BlockType blockType,
             const ItemData& item) {
    // Without the None test, an entry that names no group would match each item that has none.
    if (groupType != Enums::ItemGroups::None && groupType == item.group) {
        return true;
    }
    return itemType == item.type &&
           (itemType != Enums::ItemType::Block || blockType == item.blockType);
}

bool Matches(const SmeltingData& entry, const ItemData& item) {
    return Matches(entry.groupType, entry.itemType, entry.blockType, item);
}

bool Matches(const HeatSourceData& entry, const ItemData& item) {
    return Matches(entry.groupType, entry.itemType, entry.blockType, item);
}

}  // namespace Delvemark
