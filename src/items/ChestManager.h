#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "items/InventoryType.h"
#include "items/ItemData.h"
#include "items/StoredCell.h"
#include "world/BlockType.h"

namespace Delvemark {

class BlockLooks;
class ItemDatabase;
class Saving;

// One chest: its cell and its slots (an absent slot, or a stack of type None,
// is empty).
struct ChestData {
    StoredCell cell;
    std::vector<std::optional<ItemData>> contents;
};

// Every chest of the world, one record per cell, the open chest, and their
// contents in the store. Records live while the world is loaded, whether
// their chunks are or not. Main thread only.
class ChestManager {
public:
    static constexpr std::string_view ChestTag = "chest";
    static constexpr std::string_view ChestChunkTag = "chestChunk";
    static constexpr std::string_view ChestRegionTag = "chestRegion";
    static constexpr std::string_view CapacityTag = "capacity";
    static constexpr std::string_view TypesTag = "types";
    static constexpr std::string_view BlockTypesTag = "blockTypes";
    static constexpr std::string_view CountsTag = "counts";

    static ChestManager* Instance;

    explicit ChestManager(ItemDatabase& items);
    ~ChestManager();
    ChestManager(const ChestManager&) = delete;
    ChestManager& operator=(const ChestManager&) = delete;

    // The slot count of each chest block type, side by side.
    std::vector<int32_t> chestCapacities;
    std::vector<BlockType> chestCapacityBlockTypes;
    std::vector<ChestData> chestsData;
    // The open chest's position in chestsData; -1 for none.
    int32_t currentData = -1;
    BlockLooks* looks = nullptr;
    Saving* store = nullptr;
    CellBounds bounds;
    // Told when the open chest's slots changed.
    std::vector<std::function<void()>> listeners;

    ChestData* CurrentChest();
    // 0 for a type not listed.
    int32_t GetChestCapacity(BlockType type) const;
    // The largest capacity of any chest type: no stored chest holds more.
    int32_t LargestCapacity() const;

    // ---- from the chest block
    // A placed chest; a record already kept for the cell is used again.
    void RegisterChest(const StoredCell& cell, BlockType type);
    // Makes the chest of the cell the open one; false when it has no record.
    bool OpenChest(const StoredCell& cell);
    ChestData* GetContents(const StoredCell& cell);
    // Removes the cell's record and numbers the ones after it down by one,
    // in the store too. The block drops the contents (GetContents) first.
    void DeleteChest(const StoredCell& cell);
    // The open chest shows closed again where its chunk is loaded.
    void CloseChest();
    void SaveCurrentChest();

    // ---- from the chest screen
    // A stack put into slot index (stored at once), or the slot emptied.
    void ItemChanged(int32_t index, const std::optional<ItemData>& item);
    // Swaps two slots, or moves into an empty one; stored with the next change.
    void MoveItem(const ItemData& oldData, int32_t oldIndex, int32_t newIndex);
    // The open chest's stack at a Chest address.
    ItemData* Stack(const StackAddress& address);
    // The stack at an inventory address moves whole into the slot; a stack
    // of the same kind there takes it, another one goes to the inventory.
    bool PutFromInventory(int32_t slot, const StackAddress& source);
    // The slot's stack moves into the inventory; the address it went to.
    StackAddress TakeToInventory(int32_t slot);

    // ---- the store
    void SaveData(int32_t index);
    void DeleteSaveData(int32_t index);
    void LoadData();
    // Per slot: 0 types, 1 block types, 2 counts; 0 for an empty slot.
    std::vector<int32_t> GetIntArray(int32_t index, int32_t type) const;

private:
    int32_t FindFirst(const StoredCell& cell) const;
    // Every record from `from` on stored under its number, and the numbers
    // past the last record cleared up to `storedCount`.
    void Renumber(size_t from, size_t storedCount);
    void Notify();
    Saving* Store() const;

    ItemDatabase& items;
};

}  // namespace Delvemark
