#pragma once

#include <array>
#include <cstdint>

#include "items/InventoryType.h"
#include "items/ItemData.h"

namespace Delvemark {
class ItemDatabase;
}

namespace Delvemark::Screens {

// The stacks of one inventory kind as the screens reach them: read, put,
// emptied, and told of a changed count. The owner of the kind (the item
// database for the main inventory and the quick bar, the chest and furnace
// managers for theirs) keeps and stores them; a screen never does.
class StackStore {
public:
    virtual ~StackStore() = default;
    // Null for an empty cell or one outside the kind.
    virtual ItemData* Stack(int32_t index) = 0;
    // Replaces what is at the cell and stores it; false when refused.
    virtual bool Put(int32_t index, ItemData stack) = 0;
    // Empties the cell and removes its stored data.
    virtual void Clear(int32_t index) = 0;
    // Stores the stack at the cell as it is now.
    virtual void Changed(int32_t index) = 0;
    // Whether a drop may put this stack into the cell (a furnace output
    // takes nothing, fuel only what burns).
    virtual bool Accepts(int32_t /*index*/, const ItemData& /*stack*/) const { return true; }
};

// The main inventory or the quick bar, kept by the item database.
class InventoryStore final : public StackStore {
public:
    InventoryStore(ItemDatabase& items, InventoryType type) : items(items), type(type) {}
    ItemData* Stack(int32_t index) override;
    bool Put(int32_t index, ItemData stack) override;
    void Clear(int32_t index) override;
    void Changed(int32_t index) override;

private:
    ItemDatabase& items;
    InventoryType type;
};

// Every kind's store, by inventory kind: a move between two places goes to
// the owners of both, so a chest stack is stored as the chest's and never
// under the main inventory's keys.
class StackPlaces {
public:
    void Register(InventoryType type, StackStore* store);
    StackStore* For(InventoryType type) const;
    ItemData* Stack(const StackAddress& address) const;

private:
    std::array<StackStore*, static_cast<size_t>(InventoryType::None) + 1> stores{};
};

}  // namespace Delvemark::Screens
