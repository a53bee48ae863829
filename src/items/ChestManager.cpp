/*
 * Keeps the chest records in one list and edits the slots of the open one. Block events find a
 * record by its cell; screen events work on the open chest through currentData. A record's
 * position in the list is also its number in the store, so removing one shifts both. Slot edits go
 * through ItemChanged, which stores and then notifies, while MoveItem only notifies.
 */
#include "items/ChestManager.h"

#include <algorithm>
#include <string>

#include "items/BlockLooks.h"
#include "items/ItemDatabase.h"
#include "persistence/Saving.h"

namespace Delvemark {

using Enums::ItemType;

ChestManager* ChestManager::Instance = nullptr;

ChestManager::ChestManager(ItemDatabase& items) : items(items) {
    Instance = this;
}

ChestManager::~ChestManager() {
    // A manager built later may have taken over Instance; then it must stay set.
    if (Instance == this) {
        Instance = nullptr;
    }
}

// The pointer leads into chestsData, so it is good only until a record is added or removed.
ChestData* ChestManager::CurrentChest() {
    if (currentData < 0 || static_cast<size_t>(currentData) >= chestsData.size()) {
        return nullptr;
    }
    return &chestsData[static_cast<size_t>(currentData)];
}

int32_t ChestManager::GetChestCapacity(BlockType type) const {
    // The two lists are matched by position, and the shorter one bounds the search. The first
    // match wins.
    for (size_t i = 0; i < chestCapacityBlockTypes.size() && i < chestCapacities.size(); i++) {
        if (chestCapacityBlockTypes[i] == type) {
            // Never negative, because RegisterChest casts the result to size_t.
            return std::max(chestCapacities[i], 0);
        }
    }
    return 0;
}

int32_t ChestManager::LargestCapacity() const {
    // Starting at 0 keeps the result a valid upper bound for the clamp in LoadData, even with no
    // capacities listed.
    int32_t largest = 0;
    for (const int32_t capacity : chestCapacities) {
        largest = std::max(largest, capacity);
    }
    return largest;
}

int32_t ChestManager::FindFirst(const StoredCell& cell) const {
    for (size_t i = 0; i < chestsData.size(); i++) {
        if (chestsData[i].cell == cell) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// ---- from the chest block

void ChestManager::RegisterChest(const StoredCell& cell, BlockType type) {
    const auto capacity = static_cast<size_t>(GetChestCapacity(type));
    int32_t index = FindFirst(cell);
    if (index < 0) {
        chestsData.push_back({cell, {}});
        index = static_cast<int32_t>(chestsData.size() - 1);
    }
    // On a reused record this keeps the stacks in the slots that remain and cuts off those beyond
    // the new capacity.
    chestsData[static_cast<size_t>(index)].contents.resize(capacity);
    SaveData(index);
}

bool ChestManager::OpenChest(const StoredCell& cell) {
    const int32_t index = FindFirst(cell);
    if (index < 0) {
        return false;
    }
    currentData = index;
    Notify();
    return true;
}

ChestData* ChestManager::GetContents(const StoredCell& cell) {
    const int32_t index = FindFirst(cell);
    return index < 0 ? nullptr : &chestsData[static_cast<size_t>(index)];
}

void ChestManager::DeleteChest(const StoredCell& cell) {
    const int32_t index = FindFirst(cell);
    if (index < 0) {
        return;
    }
    // Taken before the erase, so that Renumber knows which stored number is left over. Deleting
    // record 2 of 5 stores the old 3 and 4 as 2 and 3 and clears number 4.
    const size_t storedCount = chestsData.size();
    chestsData.erase(chestsData.begin() + index);
    Renumber(static_cast<size_t>(index), storedCount);
    // The open chest is tracked by position: if 4 was open and 2 is removed, it is now 3. Removing
    // the open chest itself leaves none open.
    if (currentData == index) {
        currentData = -1;
    } else if (currentData > index) {
        currentData--;
    }
    Notify();
}

void ChestManager::CloseChest() {
    const ChestData* chest = CurrentChest();
    if (chest == nullptr || looks == nullptr) {
        return;
    }
    const StoredCell& cell = chest->cell;
    // An unavailable chunk answers Uncalculated, which matches neither branch, so nothing is
    // written. currentData is not reset here: the chest remains the current one.
    const BlockType shown = looks->BlockAt(cell.regionIndex, cell.chunkIndex, cell.localIndex);
    if (shown == BlockType::OpenedStoneChest) {
        looks->TrySetBlock(cell.regionIndex, cell.chunkIndex, cell.localIndex,
                           BlockType::StoneChest);
    } else if (shown == BlockType::OpenedOakChest) {
        looks->TrySetBlock(cell.regionIndex, cell.chunkIndex, cell.localIndex, BlockType::OakChest);
    }
}

void ChestManager::SaveCurrentChest() {
    SaveData(currentData);
}

// ---- from the chest screen

void ChestManager::ItemChanged(int32_t index, const std::optional<ItemData>& item) {
    ChestData* chest = CurrentChest();
    if (chest == nullptr || index < 0 || static_cast<size_t>(index) >= chest->contents.size()) {
        return;
    }
    auto& slot = chest->contents[static_cast<size_t>(index)];
    if (item && !item->IsEmpty()) {
        // Rebuilt from the item's definition; visuals and a nonzero stackId are carried over, and
        // a stack without an id gets a new one.
        ItemData stored(items.Definition(item->type), item->blockType, item->count);
        stored.visuals = item->visuals;
        stored.stackId = item->stackId != 0 ? item->stackId : items.NextStackId();
        slot = std::move(stored);
    } else {
        // The slot holds a stack of type None here, while MoveItem leaves an absent one. Readers
        // must accept both as empty.
        ItemData empty;
        empty.type = ItemType::None;
        empty.blockType = BlockType::Uncalculated;
        empty.count = 0;
        slot = std::move(empty);
    }
    SaveData(currentData);
    Notify();
}

void ChestManager::MoveItem(const ItemData& oldData, int32_t oldIndex, int32_t newIndex) {
    ChestData* chest = CurrentChest();
    // Without an open chest the size is 0, so every index fails the check below and chest is not
    // null after it.
    const auto size = chest != nullptr ? static_cast<int32_t>(chest->contents.size()) : 0;
    if (oldIndex < 0 || oldIndex >= size || newIndex < 0 || newIndex >= size) {
        return;
    }
    auto& from = chest->contents[static_cast<size_t>(oldIndex)];
    auto& to = chest->contents[static_cast<size_t>(newIndex)];
    // Copied before either slot is written, since oldData may refer to the slot being overwritten.
    // The id is set separately so that the stack keeps its identity.
    ItemData moved = oldData.Clone();
    moved.stackId = oldData.stackId;
    if (to && !to->IsEmpty()) {
        ItemData swapped = to->Clone();
        swapped.stackId = to->stackId;
        from = std::move(swapped);
    } else {
        from.reset();
    }
    to = std::move(moved);
    Notify();
}

ItemData* ChestManager::Stack(const StackAddress& address) {
    ChestData* chest = CurrentChest();
    if (address.type != InventoryType::Chest || chest == nullptr || address.index < 0 ||
        static_cast<size_t>(address.index) >= chest->contents.size()) {
        return nullptr;
    }
    auto& slot = chest->contents[static_cast<size_t>(address.index)];
    return slot && !slot->IsEmpty() ? &*slot : nullptr;
}

bool ChestManager::PutFromInventory(int32_t slot, const StackAddress& source) {
    ChestData* chest = CurrentChest();
    const ItemData* stack = items.Stack(source);
    if (chest == nullptr || stack == nullptr || slot < 0 ||
        static_cast<size_t>(slot) >= chest->contents.size()) {
        return false;
    }
    // The copy must come before the deletion, which removes the stack that the pointer refers to.
    ItemData moved = *stack;
    items.DeleteSaveData(source.index, source.type);
    if (const ItemData* there = Stack({InventoryType::Chest, slot})) {
        // Putting 10 onto 5 of the same kind makes 15. A different stack is handed to the
        // inventory first, because ItemChanged then overwrites the slot.
        if (there->SameKind(moved.type, moved.blockType)) {
            moved.count += there->count;
        } else {
            items.AddItem(InventoryType::Main, there->type, there->blockType, there->count, true);
        }
    }
    ItemChanged(slot, moved);
    return true;
}

StackAddress ChestManager::TakeToInventory(int32_t slot) {
    const ItemData* stack = Stack({InventoryType::Chest, slot});
    if (stack == nullptr) {
        return {};
    }
    // A copy, because ItemChanged empties the slot that stack points into.
    const ItemData taken = *stack;
    const StackAddress address =
        items.AddItem(InventoryType::None, taken.type, taken.blockType, taken.count, false);
    ItemChanged(slot, std::nullopt);
    return address;
}

void ChestManager::Notify() {
    // A listener must not add or remove listeners, as that would invalidate this loop over the
    // vector.
    for (const auto& listener : listeners) {
        listener();
    }
}

Saving* ChestManager::Store() const {
    // An explicitly set store takes precedence over the global one. The result may be null, which
    // callers must check.
    return store != nullptr ? store : Saving::Instance;
}

}  // namespace Delvemark
