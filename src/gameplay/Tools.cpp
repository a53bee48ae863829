#include "gameplay/Tools.h"

#include "items/ItemData.h"

namespace Delvemark {

void Tools::Copy(const Tools& tool) {
    type = tool.type;
    maxDurability = tool.maxDurability;
    attackingStrength = tool.attackingStrength;
    miningStrength = tool.miningStrength;
    choppingStrength = tool.choppingStrength;
    shovellingStrength = tool.shovellingStrength;
}

ToolManager::ToolManager() {
    for (size_t i = 0; i < toolBaseValues.size(); i++) {
        toolBaseValues[i] = Tools(CategoryOf(static_cast<Enums::ItemType>(i)));
    }
}

const Tools& ToolManager::GetTool(const ItemData* item) const {
    const auto index = item != nullptr ? static_cast<size_t>(item->type) : 0;
    return index < toolBaseValues.size() ? toolBaseValues[index] : toolBaseValues[0];
}

ToolType ToolManager::CategoryOf(Enums::ItemType type) {
    using Enums::ItemType;
    switch (type) {
        case ItemType::Block:
            return ToolType::Block;
        case ItemType::StoneSword:
        case ItemType::IronSword:
            return ToolType::Weapon;
        case ItemType::StonePickaxe:
        case ItemType::IronPickaxe:
            return ToolType::Pickaxe;
        case ItemType::StoneAxe:
        case ItemType::IronAxe:
            return ToolType::Axe;
        case ItemType::StoneSpade:
        case ItemType::IronSpade:
            return ToolType::Spade;
        case ItemType::StoneHoe:
        case ItemType::IronHoe:
            return ToolType::Hoe;
        case ItemType::Bucket:
        case ItemType::BucketOfWater:
            return ToolType::Bucket;
        case ItemType::Sheers:
            return ToolType::Sheers;
        default:
            return ToolType::None;
    }
}

}  // namespace Delvemark
