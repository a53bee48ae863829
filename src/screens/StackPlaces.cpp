/*
 * Routes stack operations to the stores that keep the stacks, by inventory type. StackPlaces holds
 * bare pointers, so a registered store must outlive its use there. InventoryStore adds its own
 * type to each index and passes the call to the item database.
 */
#include "screens/StackPlaces.h"

#include "items/ItemDatabase.h"

namespace Delvemark::Screens {

ItemData* InventoryStore::Stack(int32_t index) {
    return items.Stack({type, index});
}

bool InventoryStore::Put(int32_t index, ItemData stack) {
    return items.PutStack({type, index}, std::move(stack));
}

void InventoryStore::Clear(int32_t index) {
    items.DeleteSaveData(index, type);
}

void InventoryStore::Changed(int32_t index) {
    items.StackChanged({type, index});
}

void StackPlaces::Register(InventoryType type, StackStore* store) {
    const auto slot = static_cast<size_t>(type);
    if (slot < stores.size()) {
        stores[slot] = store;
    }
}

StackStore* StackPlaces::For(InventoryType type) const {
    const auto slot = static_cast<size_t>(type);
    // Null both for a type out of range and for one with no store, so callers test the result.
    return slot < stores.size() ? stores[slot] : nullptr;
}

ItemData* StackPlaces::Stack(const StackAddress& address) const {
    StackStore* store = For(address.type);
    return store != nullptr ? store->Stack(address.index) : nullptr;
}

}  // namespace Delvemark::Screens
