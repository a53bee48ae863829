#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "world/BlockType.h"
#include "world/ItemEnums.h"

namespace Delvemark {

struct ItemData;

// What one crafting cell holds as a recipe sees it: whether something was
// put there, and the stack behind it (none once that stack is gone).
struct CraftingCell {
    bool occupied = false;
    const ItemData* stack = nullptr;
};

// One recipe: a rule for each of the nine cells (three per row, row by row)
// and what it makes. Cells are compared in place; a pattern is never shifted
// or mirrored.
class CraftingRecipe {
public:
    static constexpr size_t CellCount = 9;

    enum class ItemStates : int32_t {
        None = 0,          // any item
        Item = 1,          // an item of recipeItems[i] (and blockTypes[i] for blocks)
        Group = 2,         // an item of group recipeGroups[i]
        CopyLastItem = 3,  // any item
        Empty = 4,         // no stack with an item
        EmptyAllLeft = 5,  // any item
    };

    std::vector<ItemStates> itemStates = std::vector<ItemStates>(CellCount, ItemStates::None);
    std::vector<Enums::ItemGroups> recipeGroups =
        std::vector<Enums::ItemGroups>(CellCount, Enums::ItemGroups::None);
    std::vector<Enums::ItemType> recipeItems =
        std::vector<Enums::ItemType>(CellCount, Enums::ItemType::None);
    std::vector<BlockType> blockTypes = std::vector<BlockType>(CellCount, BlockType::Uncalculated);
    Enums::ItemType output = Enums::ItemType::None;
    BlockType outputSubType = BlockType::Uncalculated;
    int32_t outputCount = 1;
    // For log lines: where the recipe was written.
    std::string name;

    // Every cell passes its rule.
    bool CheckIfCanCraft(const std::array<CraftingCell, CellCount>& cells) const;
    // The output type's definition has that group.
    bool MemberOfGroup(Enums::ItemGroups group) const;
    // Why the recipe cannot be used (four rule arrays of nine, at least one
    // cell that needs an item, an output that is an item, made at least
    // once); empty when it can.
    std::string Problem() const;
};

}  // namespace Delvemark
