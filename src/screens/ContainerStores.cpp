/*
 * Gives a chest's slots and a furnace's cells the same slot interface. The stores hold no stacks
 * of their own: each call goes to the manager, and changes go back through its change calls. Reads
 * turn an empty stack into null, so callers need only one test.
 */
#include "screens/ContainerStores.h"

#include "items/ChestManager.h"

namespace Delvemark::Screens {

ItemData* ChestStore::Stack(int32_t index) {
    ItemData* stack = chests.Stack({InventoryType::Chest, index});
    return stack != nullptr && !stack->IsEmpty() ? stack : nullptr;
}

bool ChestStore::Put(int32_t index, ItemData stack) {
    if (chests.CurrentChest() == nullptr) {
        return false;
    }
    chests.ItemChanged(index, stack);
    // Success is read back from the slot, so putting an empty stack reports false even though the
    // manager was told of it.
    return Stack(index) != nullptr;
}

void ChestStore::Clear(int32_t index) {
    chests.ItemChanged(index, std::nullopt);
}

void ChestStore::Changed(int32_t index) {
    // For stacks edited in place through the pointer from Stack; a slot that reads as empty is not
    // reported.
    if (const ItemData* stack = Stack(index)) {
        chests.ItemChanged(index, *stack);
    }
}

InventoryType FurnaceStore::Kind() const {
    switch (cell) {
        case FurnaceManager::GridType::Input:
            return InventoryType::FurnaceInput;
        case FurnaceManager::GridType::Fuel:
            return InventoryType::FurnaceFuel;
        case FurnaceManager::GridType::Output:
            break;
    }
    return InventoryType::FurnaceOutput;
}

ItemData* FurnaceStore::Stack(int32_t /*index*/) {
    ItemData* stack = furnaces.Stack({Kind(), 0});
    return stack != nullptr && !stack->IsEmpty() ? stack : nullptr;
}

bool FurnaceStore::Put(int32_t /*index*/, ItemData stack) {
    // The output cell refuses every stack, in line with Accepts, and so does any cell while no
    // furnace is current.
    if (furnaces.CurrentForge() == nullptr || cell == FurnaceManager::GridType::Output) {
        return false;
    }
    furnaces.ItemDropped(cell, std::move(stack));
    return true;
}

void FurnaceStore::Clear(int32_t /*index*/) {
    furnaces.OnDraggedAway(cell);
}

void FurnaceStore::Changed(int32_t /*index*/) {
    if (ItemData* stack = Stack(0)) {
        furnaces.ItemDropped(cell, *stack);
    }
}

bool FurnaceStore::Accepts(int32_t /*index*/, const ItemData& stack) const {
    switch (cell) {
        case FurnaceManager::GridType::Input:
            return furnaces.IsValidInput(stack);
        case FurnaceManager::GridType::Fuel:
            return furnaces.IsValidHeatSource(stack);
        case FurnaceManager::GridType::Output:
            break;
    }
    return false;
}

}  // namespace Delvemark::Screens
