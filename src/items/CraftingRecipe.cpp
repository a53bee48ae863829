/*
 * Decides whether a grid fits one recipe and whether the recipe itself is usable. CheckIfCanCraft
 * first asks Problem, then compares cell i with rule i and stops at the first mismatch.
 * MemberOfGroup looks the output up through ItemDatabase::Instance and is false while there is no
 * instance.
 */
#include "items/CraftingRecipe.h"

#include "items/ItemData.h"
#include "items/ItemDatabase.h"

namespace Delvemark {

using Enums::ItemType;

bool CraftingRecipe::CheckIfCanCraft(const std::array<CraftingCell, CellCount>& cells) const {
    // The rule arrays are public vectors whose size can change; Problem makes sure that all four
    // have nine entries before they are indexed below.
    if (!Problem().empty()) {
        return false;
    }
    for (size_t i = 0; i < CellCount; i++) {
        const CraftingCell& cell = cells[i];
        const ItemStates rule = itemStates[i];
        if (rule == ItemStates::Empty) {
            // A cell still marked occupied passes as empty when its stack is gone or holds no
            // items.
            if (cell.stack != nullptr && cell.stack->count >= 1) {
                return false;
            }
            continue;
        }
        // For None, CopyLastItem and EmptyAllLeft this is the whole test, and the stack may be
        // null.
        if (!cell.occupied) {
            return false;
        }
        if (rule == ItemStates::Item) {
            if (cell.stack == nullptr || cell.stack->type != recipeItems[i] ||
                (recipeItems[i] == ItemType::Block && cell.stack->blockType != blockTypes[i])) {
                return false;
            }
        } else if (rule == ItemStates::Group) {
            if (cell.stack == nullptr || cell.stack->group != recipeGroups[i]) {
                return false;
            }
        }
    }
    return true;
}

bool CraftingRecipe::MemberOfGroup(Enums::ItemGroups group) const {
    return ItemDatabase::Instance != nullptr &&
           ItemDatabase::Instance->Definition(output).group == group;
}

std::string CraftingRecipe::Problem() const {
    if (itemStates.size() != CellCount || recipeGroups.size() != CellCount ||
        recipeItems.size() != CellCount || blockTypes.size() != CellCount) {
        return "its rules do not cover the nine cells";
    }
    bool needsAnItem = false;
    for (const ItemStates rule : itemStates) {
        const auto value = static_cast<int32_t>(rule);
        // The enum can hold numbers that name no rule, so a value such as 6 or -1 is refused here.
        if (value < 0 || value > static_cast<int32_t>(ItemStates::EmptyAllLeft)) {
            return "a cell has no known rule";
        }
        needsAnItem = needsAnItem || rule != ItemStates::Empty;
    }
    if (!needsAnItem) {
        return "no cell needs an item";
    }
    const auto outputValue = static_cast<int32_t>(output);
    if (outputValue <= 0 || outputValue >= static_cast<int32_t>(ItemType::Last)) {
        return "it makes no item";
    }
    if (output == ItemType::Block && (!IsRealBlockType(static_cast<int32_t>(outputSubType)) ||
                                      IsEmptyBlockType(outputSubType))) {
        return "it makes a block of no real type";
    }
    if (outputCount < 1) {
        return "it makes fewer than one item";
    }
    return {};
}

}  // namespace Delvemark
