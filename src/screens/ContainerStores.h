#pragma once

#include "items/FurnaceManager.h"
#include "screens/StackPlaces.h"

namespace Delvemark {
class ChestManager;
}

namespace Delvemark::Screens {

// The open chest's slots, kept and stored by the chest manager under the
// chest's own keys.
class ChestStore final : public StackStore {
public:
    explicit ChestStore(ChestManager& chests) : chests(chests) {}
    ItemData* Stack(int32_t index) override;
    bool Put(int32_t index, ItemData stack) override;
    void Clear(int32_t index) override;
    void Changed(int32_t index) override;

private:
    ChestManager& chests;
};

// One cell of the current furnace, kept by the furnace manager: the input
// takes what smelts, the fuel what burns, the output nothing.
class FurnaceStore final : public StackStore {
public:
    FurnaceStore(FurnaceManager& furnaces, FurnaceManager::GridType cell)
        : furnaces(furnaces), cell(cell) {}
    ItemData* Stack(int32_t index) override;
    bool Put(int32_t index, ItemData stack) override;
    void Clear(int32_t index) override;
    void Changed(int32_t index) override;
    bool Accepts(int32_t index, const ItemData& stack) const override;

private:
    InventoryType Kind() const;

    FurnaceManager& furnaces;
    FurnaceManager::GridType cell;
};

}  // namespace Delvemark::Screens
