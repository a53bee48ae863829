#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "items/InventoryType.h"
#include "items/ItemData.h"
#include "world/BlockType.h"
#include "world/ChunkServices.h"
#include "world/ItemEnums.h"

namespace Delvemark {

class Item;
class Saving;

// The item definitions and the player's two inventories: the main inventory
// (a growable list whose entries may be holes) and the quick bar (one entry
// per HUD slot). Fills a new world's inventories, merges incoming stacks,
// saves and loads them, and drops items into the world. Main thread only.
//
// Screens observe the inventories: they find a stack by its address, and
// are told through stackListeners when the stack at an address changed,
// appeared or went away.
class ItemDatabase : public PickUpSpawning {
public:
    // Set when the database is made, before any component starts.
    static ItemDatabase* Instance;

    ItemDatabase();
    ~ItemDatabase() override;
    ItemDatabase(const ItemDatabase&) = delete;
    ItemDatabase& operator=(const ItemDatabase&) = delete;

    // ---- configured data (the content layer fills it)
    // The super-group of each group, by ItemGroups value.
    std::array<Enums::SuperGroups, static_cast<size_t>(Enums::ItemGroups::Last)> superGroups{};
    // One definition per ItemType value: type, name, group, maximum, tooltip.
    std::vector<ItemData> items;
    std::vector<std::string> groupDescriptions;
    std::vector<std::string> superGroupDescriptions;
    // What a new world starts with (type, blockType, count).
    std::vector<ItemData> startingInventory;
    std::vector<ItemData> startingQuickbar;
    int32_t baseMaxStackCount = 64;
    // Number of HUD quick-bar slots.
    int32_t quickBarSize = 9;
    // Squared distance below which a dropped item flies to the player.
    float pickUpDistanceSquared = 2.25f;

    // ---- the inventories
    std::vector<std::optional<ItemData>> inventory;
    std::vector<std::optional<ItemData>> quickbarInventory;

    // Told after the stack at an address changed, appeared or went away.
    std::vector<std::function<void(const StackAddress&)>> stackListeners;
    // Makes a dropped item in the world; without one, nothing is dropped.
    std::function<void(Enums::ItemType type, BlockType blockType, int32_t count,
                       const glm::vec3& position)>
        dropItem;
    // Draws the four numbers that scatter a drop, each in [0, 1].
    std::function<float()> randomValue;
    // The store stacks are written to; Saving::Instance when not set.
    Saving* store = nullptr;

    // ---- definitions
    // The definition of a type; the empty definition outside the catalogue.
    const ItemData& Definition(Enums::ItemType type) const;
    Enums::SuperGroups SuperGroupOf(Enums::ItemGroups group) const;
    // A stack this catalogue can hold: a type inside it (not None) with, for
    // blocks, a real block type that is not empty (Uncalculated or Air).
    bool IsKnownItem(Enums::ItemType type, BlockType blockType) const;

    // ---- the world's start
    // The quick bar becomes one empty stack per slot; a loaded world reads
    // its stacks, a new one gets the starting lists.
    void StartWorld(bool newWorld);

    // ---- adding
    // Adds count items: the quick bar first (QuickBar, None) into a stack of
    // the same kind with room for all of them; then (Main, None) the first
    // hole or, unless newItemsOnly, the first main stack with room, whichever
    // comes first; otherwise a new stack appended to the main inventory.
    // Stacks are never split, so a new stack may exceed its maximum.
    // Returns the index of the stack in its inventory, -1 when refused (an
    // unknown kind or a count below 1, logged).
    int32_t GetItem(InventoryType inventoryType, Enums::ItemType type, BlockType blockType,
                    int32_t count, bool newItemsOnly);
    int32_t GetItem(Enums::ItemType type, int32_t count);
    // The same, answering the address of the stack that took the items.
    StackAddress AddItem(InventoryType inventoryType, Enums::ItemType type, BlockType blockType,
                         int32_t count, bool newItemsOnly);

    // ---- one stack
    // The stack at a Main or QuickBar address; none for a hole, an empty
    // slot or an address outside the lists.
    ItemData* Stack(const StackAddress& address);
    const ItemData* Stack(const StackAddress& address) const;
    // Takes up to count items from the stack at a Main or QuickBar address;
    // a stack left with no items is deleted with its stored data. Returns
    // how many were taken.
    int32_t RemoveItems(const StackAddress& address, int32_t count);
    // Puts a stack at a Main or QuickBar address (growing the main list
    // when needed), replacing what is there, and stores it. False for an
    // empty stack or another address.
    bool PutStack(const StackAddress& address, ItemData stack);
    // Two Main or QuickBar places exchange what they hold (either may be
    // empty), and both are stored: a stack dragged between the inventory
    // and the quick bar. False for other places or an empty source.
    bool MoveStack(const StackAddress& from, const StackAddress& to);
    // Stores the stack at the address as it is now and tells the listeners.
    void StackChanged(const StackAddress& address);
    void AddToQuickBar(InventoryUIItem* visuals, ItemData item, int32_t index);
    void UpdateQuickBarInventory(int32_t index, Enums::ItemType type, BlockType subType,
                                 int32_t count);
    // Removes the stored data of the stack at that place and empties it;
    // furnace and crafting-output stacks are stored by their owners.
    void DeleteSaveData(int32_t index, InventoryType inventoryType);
    // The icon of the stack at that place (Main, QuickBar, Chest).
    InventoryUIItem* FindItem(int32_t inventoryIndex, InventoryType type) const;
    // The smallest cell of view tabIndex that no main stack uses.
    int32_t GetFreeVisualIndex(int32_t tabIndex) const;
    // Grid cells at or above this are not kept from a save: no layout of the
    // inventory screen reaches them.
    int32_t GridCellLimit() const;

    // ---- the selected quick-bar slot (the held item)
    int32_t SelectedQuickBarSlot() const { return selectedQuickBarSlot; }
    // Wraps around: past the last slot is the first, before the first the last.
    void SelectQuickBarSlot(int32_t slot);
    ItemData* SelectedStack();

    // ---- dropping
    // Drops count items at the position; randomised, x and z move by up to
    // 0.5 each (four draws: side of x, distance, side of z, distance).
    void SpawnPickUp(Enums::ItemType type, BlockType blockType, int32_t count,
                     const glm::vec3& position, bool randomisePosition) override;

    // The dropped items lying in the world, which lose their way to the
    // inventories when the database goes.
    void RememberDrop(Item& item);
    void ForgetDrop(Item& item);
    size_t DropCount() const { return drops.size(); }
    // Destroys every dropped item still lying in the world (the world is
    // being left: what draws them goes with it).
    void RemoveDrops();

    // ---- the store
    // The whole inventory: "itemCount", every main stack, every quick-bar slot.
    void Save();
    void Save(Saving& saving);
    // Reads what Save wrote. Stored values are checked: an unknown kind or a
    // count below 1 gives an empty cell (logged), the stored length is never
    // trusted beyond the highest stored entry.
    void Load();
    void Load(Saving& saving);

    // A fresh identity for a new stack.
    uint64_t NextStackId() { return ++lastStackId; }

private:
    Saving* Store() const;
    void Notify(const StackAddress& address);
    StackAddress NewMainStack(Enums::ItemType type, BlockType blockType, int32_t count);
    // A stack from stored values, or none (logged) when they name no item.
    std::optional<ItemData> StoredStack(int32_t type, int32_t blockType, int32_t count,
                                        std::string_view place, int32_t index);

    std::vector<Item*> drops;
    int32_t selectedQuickBarSlot = 0;
    uint64_t lastStackId = 0;
};

}  // namespace Delvemark
