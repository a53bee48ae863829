/*
 * Builds a tool record for every item kind up front and answers how hard an item works on a block.
 * The constructor uses each item value as a table index, takes its category from CategoryOf and
 * raises the strength that belongs to that category. Lookups return references into the table, so
 * they last only as long as the manager and show later changes to the entries.
 */
#include "gameplay/Tools.h"

#include "items/ItemData.h"

namespace Delvemark {

const char* ToolTypeName(ToolType type) {
    // Names are found by position, so their order must follow the values of ToolType.
    static constexpr std::array<const char*, 10> names{
        "None", "Block", "Weapon", "Pickaxe", "Axe", "Spade", "Hoe", "Bucket", "Sheers", "Last"};
    // A negative value becomes a huge unsigned one, so the single upper test below rejects both
    // ends.
    const auto index = static_cast<size_t>(type);
    return index < names.size() ? names[index] : "Unknown";
}

void Tools::Copy(const Tools& tool) {
    type = tool.type;
    maxDurability = tool.maxDurability;
    attackingStrength = tool.attackingStrength;
    miningStrength = tool.miningStrength;
    choppingStrength = tool.choppingStrength;
    shovellingStrength = tool.shovellingStrength;
}

float Tools::StrengthFor(BlockSubType subType) const {
    switch (subType) {
        case BlockSubType::Shovelled:
            return shovellingStrength;
        case BlockSubType::Mined:
            return miningStrength;
        case BlockSubType::Chopped:
            return choppingStrength;
        case BlockSubType::Attacked:
            return attackingStrength;
        // Scooped blocks share the fallback, so an unlisted way of working also gives 1.
        case BlockSubType::Scooped:
        default:
            return 1.0f;
    }
}

namespace {

// Stone tools hit twice as hard as a hand in their own way of working, iron
// ones four times.
float MaterialStrength(Enums::ItemType type) {
    using Enums::ItemType;
    // Kinds not listed here count as a hand, whatever their category.
    switch (type) {
        case ItemType::StoneAxe:
        case ItemType::StoneSpade:
        case ItemType::StoneSword:
        case ItemType::StonePickaxe:
        case ItemType::StoneHoe:
            return 2.0f;
        case ItemType::IronPickaxe:
        case ItemType::IronAxe:
        case ItemType::IronSpade:
        case ItemType::IronHoe:
        case ItemType::IronSword:
            return 4.0f;
        default:
            return 1.0f;
    }
}

}  // namespace

ToolManager::ToolManager() {
    // This relies on the item values running from 0 up to Last, since the index is cast straight
    // to an item kind.
    for (size_t i = 0; i < toolBaseValues.size(); i++) {
        const auto type = static_cast<Enums::ItemType>(i);
        Tools& tool = toolBaseValues[i];
        // A fresh record has 1 for every strength, so only the category's own one needs setting
        // below. StonePickaxe becomes a Pickaxe with a miningStrength of 2 and keeps 1 for the
        // rest.
        tool = Tools(CategoryOf(type));
        const float strength = MaterialStrength(type);
        switch (tool.type) {
            case ToolType::Pickaxe:
                tool.miningStrength = strength;
                break;
            case ToolType::Axe:
                tool.choppingStrength = strength;
                break;
            case ToolType::Spade:
                tool.shovellingStrength = strength;
                break;
            case ToolType::Weapon:
                tool.attackingStrength = strength;
                break;
            // MaterialStrength does not list Sheers and would give 1, so their strength is set
            // here directly.
            case ToolType::Sheers:
                tool.attackingStrength = 4.0f;
                break;
            // Hoes, buckets and blocks have no strength field of their own and keep 1 every way.
            default:
                break;
        }
    }
}

const Tools& ToolManager::GetTool(const ItemData* item) const {
    // A null item becomes None and takes the same bounds-checked lookup as any other kind.
    return GetTool(item != nullptr ? item->type : Enums::ItemType::None);
}

const Tools& ToolManager::GetTool(Enums::ItemType type) const {
    const auto index = static_cast<size_t>(type);
    return index < toolBaseValues.size() ? toolBaseValues[index] : toolBaseValues[0];
}

// A new tool kind needs a case here and, to hit harder than a hand by its material, one in
// MaterialStrength too. Without a case here it becomes None and the constructor leaves its
// strengths at 1.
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
        // Empty and full buckets share a category; code that must tell them apart has to compare
        // the item type.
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
