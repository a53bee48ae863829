/*
 * Sends an address to the singleton that holds its stack, chosen by inventory type. A manager
 * whose Instance is null gives the same null as an empty place, so callers need only one check.
 */
#include "items/Stacks.h"

#include "items/ChestManager.h"
#include "items/Crafting.h"
#include "items/FurnaceManager.h"
#include "items/ItemDatabase.h"

namespace Delvemark {

const ItemData* FindStack(const StackAddress& address) {
    switch (address.type) {
        case InventoryType::Main:
        case InventoryType::QuickBar:
            return ItemDatabase::Instance != nullptr ? ItemDatabase::Instance->Stack(address)
                                                     : nullptr;
        case InventoryType::FurnaceFuel:
        case InventoryType::FurnaceInput:
        case InventoryType::FurnaceOutput:
            return FurnaceManager::Instance != nullptr ? FurnaceManager::Instance->Stack(address)
                                                       : nullptr;
        // The grid is one list of cells, so the index alone finds the stack.
        case InventoryType::CraftingGrid:
            return Crafting::Instance != nullptr ? Crafting::Instance->CellStack(address.index)
                                                 : nullptr;
        case InventoryType::CraftingOutput:
            // The output may be absent and must be tested before &* takes a plain pointer to the
            // stack inside.
            return Crafting::Instance != nullptr && Crafting::Instance->craftingOutputData
                       ? &*Crafting::Instance->craftingOutputData
                       : nullptr;
        case InventoryType::Chest:
            return ChestManager::Instance != nullptr ? ChestManager::Instance->Stack(address)
                                                     : nullptr;
        case InventoryType::None:
            return nullptr;
    }
    // Reached only by a value outside the cases; having no default label lets compilers warn about
    // an unhandled type.
    return nullptr;
}

}  // namespace Delvemark
