/*
 * Keeps the player's items in two lists of optional stacks and finds each stack by its address, a
 * list and an index. The main list grows on demand and may have holes; the quick bar gets its
 * length in StartWorld, which therefore has to run before anything can be put there. Most changes
 * end in StackChanged or DeleteSaveData, which bring the stored keys up to date before the
 * listeners hear of the address. New stacks are built from the definitions in items, so these must
 * be filled in first. Dropped items are tracked separately, as plain pointers.
 */
#include "items/ItemDatabase.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "items/ChestManager.h"
#include "items/Item.h"
#include "persistence/Saving.h"

namespace Delvemark {

using Enums::ItemType;

ItemDatabase* ItemDatabase::Instance = nullptr;

ItemDatabase::ItemDatabase() {
    Instance = this;
}

ItemDatabase::~ItemDatabase() {
    // These items may outlive the database, so they are only detached here; RemoveDrops is the one
    // that destroys them.
    for (Item* item : drops) {
        item->Detach();
    }
    // Another database may have taken over Instance since this one was made; clearing it then
    // would cut off an object that is still alive.
    if (Instance == this) {
        Instance = nullptr;
    }
}

// ---- definitions

const ItemData& ItemDatabase::Definition(ItemType type) const {
    // Static, so the reference handed out for an unknown type stays valid after the call. Other
    // results point into items and hold only until that vector changes.
    static const ItemData empty;
    const auto index = static_cast<size_t>(type);
    if (static_cast<int32_t>(type) < 0 || index >= items.size()) {
        return empty;
    }
    return items[index];
}

Enums::SuperGroups ItemDatabase::SuperGroupOf(Enums::ItemGroups group) const {
    const auto index = static_cast<size_t>(group);
    if (static_cast<int32_t>(group) < 0 || index >= superGroups.size()) {
        return Enums::SuperGroups::None;
    }
    return superGroups[index];
}

bool ItemDatabase::IsKnownItem(ItemType type, BlockType blockType) const {
    const auto value = static_cast<int32_t>(type);
    // The definition must carry the type of its own position. A gap or an entry in the wrong place
    // in items therefore makes the type unknown instead of lending it another item's data.
    if (value <= static_cast<int32_t>(ItemType::None) ||
        value >= static_cast<int32_t>(ItemType::Last) || Definition(type).type != type) {
        return false;
    }
    // For anything but a block the block type is ignored here, whatever the caller passed.
    if (type != ItemType::Block) {
        return true;
    }
    return IsRealBlockType(static_cast<int32_t>(blockType)) && !IsEmptyBlockType(blockType);
}

// ---- the world's start

void ItemDatabase::StartWorld(bool newWorld) {
    // Each slot holds an empty ItemData, not nullopt. This has to come before Load, which reads
    // exactly as many slots as it finds. A negative quickBarSize is raised to 0, as it would turn
    // into a huge size_t.
    quickbarInventory.assign(static_cast<size_t>(std::max(quickBarSize, 0)), ItemData());
    inventory.clear();
    if (!newWorld) {
        Load();
        return;
    }
    // Passing true for newItemsOnly keeps the starting entries apart: two entries of 10 of the
    // same type become stacks 0 and 1, not one stack of 20.
    for (const ItemData& start : startingInventory) {
        GetItem(InventoryType::Main, start.type, start.blockType, start.count, true);
    }
    // Entry i belongs to slot i, so a skipped entry leaves its slot empty and does not shift the
    // others. With 9 slots and 12 entries the last three are not used.
    for (size_t i = 0; i < startingQuickbar.size() && i < quickbarInventory.size(); i++) {
        const ItemData& start = startingQuickbar[i];
        if (!IsKnownItem(start.type, start.blockType) || start.count < 1) {
            continue;
        }
        // Only type, block type and count come from the starting entry; the rest is taken from the
        // definition.
        ItemData slot(Definition(start.type), start.blockType, start.count);
        slot.stackId = NextStackId();
        quickbarInventory[i] = std::move(slot);
        StackChanged({InventoryType::QuickBar, static_cast<int32_t>(i)});
    }
}

// ---- adding

int32_t ItemDatabase::GetItem(InventoryType inventoryType, ItemType type, BlockType blockType,
                              int32_t count, bool newItemsOnly) {
    // The index alone does not tell which list took the items. Callers that need to know use
    // AddItem.
    return AddItem(inventoryType, type, blockType, count, newItemsOnly).index;
}

// Passes Uncalculated as the block type, which IsKnownItem refuses for blocks, so this overload
// works only for other items. For ItemType::Block it returns -1.
int32_t ItemDatabase::GetItem(ItemType type, int32_t count) {
    return GetItem(InventoryType::None, type, BlockType::Uncalculated, count, false);
}

StackAddress ItemDatabase::AddItem(InventoryType inventoryType, ItemType type, BlockType blockType,
                                   int32_t count, bool newItemsOnly) {
    if (!IsKnownItem(type, blockType) || count < 1) {
        Engine::Log::Error("Refused to add " + std::to_string(count) + " items of type " +
                           std::to_string(static_cast<int32_t>(type)) + " and block type " +
                           std::to_string(static_cast<int32_t>(blockType)));
        return {};
    }
    // Stacks of other items are all kept with Uncalculated, so the comparisons below match
    // whatever block type the caller gave.
    if (type != ItemType::Block) {
        blockType = BlockType::Uncalculated;
    }
    const bool toQuickBar = inventoryType == InventoryType::QuickBar;
    const bool anywhere = inventoryType == InventoryType::None;
    if (toQuickBar || anywhere) {
        // Only a slot that already holds the same kind is topped up; an empty slot is never filled
        // here. If a slot has room for 4 and 10 arrive, it is passed over unchanged. newItemsOnly
        // plays no part in this loop.
        for (size_t i = 0; i < quickbarInventory.size(); i++) {
            auto& slot = quickbarInventory[i];
            if (slot && !slot->IsEmpty() && slot->type == type && slot->blockType == blockType &&
                slot->FreeSlots() >= count) {
                slot->count += count;
                const StackAddress address{InventoryType::QuickBar, static_cast<int32_t>(i)};
                StackChanged(address);
                return address;
            }
        }
    }
    if (inventoryType == InventoryType::Main || anywhere) {
        // The walk stops at the first entry that fits, be it a hole or a matching stack. With a
        // hole at 2 and a matching stack with room at 5, the items start a new stack at 2.
        for (size_t i = 0; i < inventory.size(); i++) {
            auto& entry = inventory[i];
            const StackAddress address{InventoryType::Main, static_cast<int32_t>(i)};
            if (!entry || entry->IsEmpty()) {
                ItemData stack(Definition(type), blockType, count);
                stack.stackId = NextStackId();
                entry = std::move(stack);
                StackChanged(address);
                return address;
            }
            if (!newItemsOnly && entry->type == type && entry->blockType == blockType &&
                entry->FreeSlots() >= count) {
                entry->count += count;
                StackChanged(address);
                return address;
            }
        }
    }
    // Requests for the quick bar that no slot could take end here too, so the returned address can
    // be in the main list although QuickBar was asked for.
    return NewMainStack(type, blockType, count);
}

// The entry must be in the list before StackChanged runs, because that looks the stack up by its
// address. Appending can move the whole list, so pointers obtained from Stack earlier must not be
// used afterwards.
StackAddress ItemDatabase::NewMainStack(ItemType type, BlockType blockType, int32_t count) {
    ItemData stack(Definition(type), blockType, count);
    stack.stackId = NextStackId();
    inventory.emplace_back(std::move(stack));
    const StackAddress address{InventoryType::Main, static_cast<int32_t>(inventory.size() - 1)};
    StackChanged(address);
    return address;
}

// ---- one stack

ItemData* ItemDatabase::Stack(const StackAddress& address) {
    // as_const selects the const overload; without it this method would call itself forever.
    // Casting the const away is allowed because this object is not const here.
    return const_cast<ItemData*>(std::as_const(*this).Stack(address));
}

const ItemData* ItemDatabase::Stack(const StackAddress& address) const {
    const std::vector<std::optional<ItemData>>* list = nullptr;
    if (address.type == InventoryType::Main) {
        list = &inventory;
    } else if (address.type == InventoryType::QuickBar) {
        list = &quickbarInventory;
    } else {
        return nullptr;
    }
    if (address.index < 0 || static_cast<size_t>(address.index) >= list->size()) {
        return nullptr;
    }
    const auto& entry = (*list)[static_cast<size_t>(address.index)];
    // A hole and an empty ItemData look the same to callers: both give null. The pointer leads
    // into the list and lasts only until the list grows or the entry is reset.
    return entry && !entry->IsEmpty() ? &*entry : nullptr;
}

int32_t ItemDatabase::RemoveItems(const StackAddress& address, int32_t count) {
    ItemData* stack = Stack(address);
    if (stack == nullptr || count < 1) {
        return 0;
    }
    // Asking for 10 from a stack of 4 takes 4. The number is kept in a local because the stack is
    // gone once DeleteSaveData has reset the entry.
    const int32_t taken = std::min(count, stack->count);
    stack->count -= taken;
    // An emptied stack cannot go through StackChanged, which writes nothing for an empty one and
    // would leave the old count in the store.
    if (stack->count <= 0) {
        DeleteSaveData(address.index, address.type);
    } else {
        StackChanged(address);
    }
    return taken;
}

bool ItemDatabase::PutStack(const StackAddress& address, ItemData stack) {
    if (stack.IsEmpty() || !IsKnownItem(stack.type, stack.blockType) || address.index < 0) {
        return false;
    }
    // An id of 0 means the stack has none yet. A stack that comes with an id keeps it.
    if (stack.stackId == 0) {
        stack.stackId = NextStackId();
    }
    const auto index = static_cast<size_t>(address.index);
    if (address.type == InventoryType::Main) {
        // Growing leaves holes in between: with 3 entries and index 5, entries 3 and 4 become
        // holes.
        if (index >= inventory.size()) {
            inventory.resize(index + 1);
        }
        inventory[index] = std::move(stack);
    } else if (address.type == InventoryType::QuickBar) {
        // The quick bar is not lengthened, since its length is the number of slots on the HUD.
        if (index >= quickbarInventory.size()) {
            return false;
        }
        quickbarInventory[index] = std::move(stack);
    } else {
        return false;
    }
    StackChanged(address);
    return true;
}

bool ItemDatabase::MoveStack(const StackAddress& from, const StackAddress& to) {
    // Unlike Stack, this gives the entry itself even when it holds nothing, so a stack can be
    // moved to an empty place.
    const auto place = [this](const StackAddress& address) -> std::optional<ItemData>* {
        auto* list = address.type == InventoryType::Main       ? &inventory
                     : address.type == InventoryType::QuickBar ? &quickbarInventory
                                                               : nullptr;
        if (list == nullptr || address.index < 0) {
            return nullptr;
        }
        if (address.type == InventoryType::Main &&
            static_cast<size_t>(address.index) >= list->size()) {
            list->resize(static_cast<size_t>(address.index) + 1);
        }
        return static_cast<size_t>(address.index) < list->size()
                   ? &(*list)[static_cast<size_t>(address.index)]
                   : nullptr;
    };
    if (Stack(from) == nullptr || from == to) {
        return false;
    }
    std::optional<ItemData>* source = place(from);
    std::optional<ItemData>* target = place(to);
    if (source == nullptr || target == nullptr) {
        return false;
    }
    std::swap(*source, *target);
    // After the exchange the place the stack came from may be empty. StackChanged would leave its
    // old keys in the store, so DeleteSaveData removes them.
    for (const StackAddress& address : {from, to}) {
        if (Stack(address) != nullptr) {
            StackChanged(address);
        } else {
            DeleteSaveData(address.index, address.type);
        }
    }
    return true;
}

// With no stack at the address nothing is written or deleted, but the listeners are still told.
void ItemDatabase::StackChanged(const StackAddress& address) {
    Saving* saving = Store();
    if (const ItemData* stack = Stack(address); stack != nullptr && saving != nullptr) {
        stack->Save(*saving, address.index, address.type == InventoryType::QuickBar);
        // The stored length is only raised here. With 3 stored and a stack at index 6, 3 is less
        // than 7, so the size of the list is written.
        if (address.type == InventoryType::Main &&
            saving->GetInt(ItemData::ItemCountTag) < address.index + 1) {
            // A stack stored past the stored length would be lost on loading.
            saving->SetInt(ItemData::ItemCountTag, static_cast<int32_t>(inventory.size()));
        }
    }
    Notify(address);
}

// Unlike PutStack this checks neither kind nor count. It saves the slot itself, because
// StackChanged would skip an empty item and leave the slot's former contents in the store.
void ItemDatabase::AddToQuickBar(InventoryUIItem* visuals, ItemData item, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= quickbarInventory.size()) {
        return;
    }
    // Without an icon from the caller, the one the item brought along stays.
    if (visuals != nullptr) {
        item.visuals = visuals;
    }
    if (item.stackId == 0) {
        item.stackId = NextStackId();
    }
    quickbarInventory[static_cast<size_t>(index)] = std::move(item);
    if (Saving* saving = Store()) {
        quickbarInventory[static_cast<size_t>(index)]->Save(*saving, index, true);
    }
    Notify({InventoryType::QuickBar, index});
}

// Changes the list and tells the listeners but does not write to the store; the new contents get
// there with the next Save or StackChanged for this slot.
void ItemDatabase::UpdateQuickBarInventory(int32_t index, ItemType type, BlockType subType,
                                           int32_t count) {
    if (index < 0 || static_cast<size_t>(index) >= quickbarInventory.size()) {
        return;
    }
    auto& slot = quickbarInventory[static_cast<size_t>(index)];
    // An unknown kind or a count below 1 is the way to clear the slot, not an error.
    if (!IsKnownItem(type, subType) || count < 1) {
        slot = ItemData();
        Notify({InventoryType::QuickBar, index});
        return;
    }
    if (!slot || slot->IsEmpty()) {
        ItemData stack(Definition(type), subType, count);
        stack.stackId = NextStackId();
        slot = std::move(stack);
    } else {
        // A slot in use is rewritten in place, and no new stackId is drawn for it.
        slot->SetData(Definition(type), subType, count);
    }
    Notify({InventoryType::QuickBar, index});
}

void ItemDatabase::DeleteSaveData(int32_t index, InventoryType inventoryType) {
    auto key = [index](std::string_view prefix) {
        return std::string(prefix) + std::to_string(index);
    };
    Saving* saving = Store();
    switch (inventoryType) {
        case InventoryType::Main:
            if (saving != nullptr) {
                saving->DeleteKey(key(ItemData::CountTag));
                saving->DeleteKey(key(ItemData::TypeTag));
                saving->DeleteKey(key(ItemData::SubTypeTag));
            }
            // The entry becomes a hole and is not erased, so the other stacks keep their indexes
            // and with them their addresses and stored keys.
            if (index >= 0 && static_cast<size_t>(index) < inventory.size()) {
                inventory[static_cast<size_t>(index)].reset();
            }
            Notify({inventoryType, index});
            return;
        case InventoryType::QuickBar:
            if (saving != nullptr) {
                saving->DeleteKey(key(ItemData::QuickBarCountTag));
                saving->DeleteKey(key(ItemData::QuickBarTypeTag));
                saving->DeleteKey(key(ItemData::QuickBarSubTypeTag));
            }
            // The slot becomes nullopt here, while StartWorld fills slots with an empty ItemData;
            // Stack treats both as empty.
            if (index >= 0 && static_cast<size_t>(index) < quickbarInventory.size()) {
                quickbarInventory[static_cast<size_t>(index)].reset();
            }
            Notify({inventoryType, index});
            return;
        case InventoryType::FurnaceFuel:
        case InventoryType::FurnaceInput:
        case InventoryType::FurnaceOutput:
        case InventoryType::CraftingOutput:
            return;
        // The chest manager owns these stacks, so it is told that the place is now empty. The
        // listeners here are not called.
        case InventoryType::Chest:
            if (ChestManager::Instance != nullptr) {
                ChestManager::Instance->ItemChanged(index, std::nullopt);
            }
            return;
        default:
            Engine::Log::Error("Error deleting: " + std::string(InventoryTypeName(inventoryType)));
            return;
    }
}

InventoryUIItem* ItemDatabase::FindItem(int32_t inventoryIndex, InventoryType type) const {
    // Stack knows only the two player lists and would give null for a chest address, so chests are
    // looked up through their manager.
    if (type == InventoryType::Chest) {
        const ItemData* slot = ChestManager::Instance != nullptr
                                   ? ChestManager::Instance->Stack({type, inventoryIndex})
                                   : nullptr;
        return slot != nullptr ? slot->visuals : nullptr;
    }
    if (type != InventoryType::Main && type != InventoryType::QuickBar) {
        return nullptr;
    }
    const ItemData* stack = Stack({type, inventoryIndex});
    return stack != nullptr ? stack->visuals : nullptr;
}

int32_t ItemDatabase::GetFreeVisualIndex(int32_t tabIndex) const {
    if (tabIndex < 0) {
        return 0;
    }
    // One cell more than there are entries: n stacks use at most n cells, so one of the cells 0 to
    // n is free. With three stacks in cells 0, 1 and 3 the answer is 2; in cells 0, 1 and 2 it is
    // 3.
    std::vector<bool> used(inventory.size() + 1, false);
    for (const auto& entry : inventory) {
        if (!entry || entry->IsEmpty() ||
            entry->gridIndex.size() <= static_cast<size_t>(tabIndex)) {
            continue;
        }
        const int32_t cell = entry->gridIndex[static_cast<size_t>(tabIndex)];
        // A cell past the array cannot change the answer, because a smaller free one exists.
        if (cell >= 0 && static_cast<size_t>(cell) < used.size()) {
            used[static_cast<size_t>(cell)] = true;
        }
    }
    size_t free = 0;
    while (free < used.size() && used[free]) {
        free++;
    }
    return static_cast<int32_t>(free);
}

int32_t ItemDatabase::GridCellLimit() const {
    // Two rows of nine are always laid out, and one more row than the stacks
    // need; a cell past that cannot be reached on the screen.
    constexpr int32_t rowLength = 9;
    // The cap keeps the conversion and the addition below within int32_t. With 5 stacks the limit
    // is 18 + 9 = 27, with 30 stacks it is 39.
    const auto stacks = static_cast<int32_t>(std::min<size_t>(inventory.size(), 1 << 20));
    return std::max(stacks, 2 * rowLength) + rowLength;
}

// ---- the selected quick-bar slot

void ItemDatabase::SelectQuickBarSlot(int32_t slot) {
    const auto size = static_cast<int32_t>(quickbarInventory.size());
    // Without slots the remainder below would divide by zero.
    if (size <= 0) {
        selectedQuickBarSlot = 0;
        return;
    }
    // In C++ the remainder keeps the sign of slot, hence the added size. With 9 slots, -1 gives
    // (-1 + 9) % 9 = 8, and 9 gives 0.
    selectedQuickBarSlot = ((slot % size) + size) % size;
}

ItemData* ItemDatabase::SelectedStack() {
    return Stack({InventoryType::QuickBar, selectedQuickBarSlot});
}

// ---- dropping

void ItemDatabase::SpawnPickUp(ItemType type, BlockType blockType, int32_t count,
                               const glm::vec3& position, bool randomisePosition) {
    glm::vec3 at = position;
    if (randomisePosition) {
        // Without a number source each draw is 0.5, which is not above 0.5, so the drop moves by
        // -0.25 in both x and z.
        auto draw = [this] { return randomValue ? randomValue() : 0.5f; };
        // Four separate draws, in this order.
        const float xSide = draw();
        const float xDistance = draw();
        const float zSide = draw();
        const float zDistance = draw();
        // The first draw picks the side and the second the distance: 0.8 and 0.6 move x by +0.3,
        // 0.2 and 0.6 by -0.3.
        at.x += xSide > 0.5f ? xDistance * 0.5f : -xDistance * 0.5f;
        at.z += zSide > 0.5f ? zDistance * 0.5f : -zDistance * 0.5f;
    }
    if (dropItem) {
        dropItem(type, blockType, count, at);
    }
}

void ItemDatabase::RememberDrop(Item& item) {
    // The list does not own the item. One that is destroyed other than by RemoveDrops must be
    // taken out with ForgetDrop first, or a later pass would use a dead pointer.
    drops.push_back(&item);
}

void ItemDatabase::RemoveDrops() {
    // The loop runs over a local copy of the list, so a ForgetDrop call made while an item is
    // being destroyed cannot disturb it. The clear is needed because a moved-from vector has no
    // guaranteed contents.
    const std::vector<Item*> lying = std::move(drops);
    drops.clear();
    for (Item* item : lying) {
        item->Detach();
        Engine::DestroyImmediate(item->gameObject());
    }
}

void ItemDatabase::ForgetDrop(Item& item) {
    std::erase(drops, &item);
}

// ---- helpers

Saving* ItemDatabase::Store() const {
    // Looked up on each call, so a store set later takes effect at once. The result may be null,
    // and callers then skip storing.
    return store != nullptr ? store : Saving::Instance;
}

void ItemDatabase::Notify(const StackAddress& address) {
    // Listeners run inside the call that made the change, in the order they were added. They must
    // not add or remove listeners, which would invalidate this loop.
    for (const auto& listener : stackListeners) {
        listener(address);
    }
}

}  // namespace Delvemark
