#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "items/FurnaceData.h"
#include "items/InventoryType.h"
#include "items/SmeltingData.h"
#include "items/StoredCell.h"

namespace Delvemark {

class BlockLooks;
class ItemDatabase;
class Saving;

// Every furnace of the world, the smelting recipes and the fuels. Only the
// open (current) furnace advances every frame; the others catch up when
// they are opened and when the game quits. Main thread only.
class FurnaceManager {
public:
    enum class GridType : int32_t { Input = 0, Fuel = 1, Output = 2 };

    // Save-key prefixes and suffixes; the record's number follows the prefix.
    static constexpr std::string_view FurnaceTag = "furnace";
    static constexpr std::string_view FurnaceChunkTag = "furnaceChunk";
    static constexpr std::string_view FurnaceRegionTag = "furnaceRegion";
    static constexpr std::string_view InputTypeTag = "inputType";
    static constexpr std::string_view InputSubTypeTag = "inputSubType";
    static constexpr std::string_view InputCountTag = "inputCount";
    static constexpr std::string_view SmeltingTimeTag = "smeltingTime";
    static constexpr std::string_view OutputTypeTag = "outputType";
    static constexpr std::string_view OutputSubTypeTag = "outputSubType";
    static constexpr std::string_view OutputCountTag = "outputCount";
    static constexpr std::string_view HeatItemType = "heatItemType";
    static constexpr std::string_view HeatBlockTypeTag = "heatBlockType";
    static constexpr std::string_view HeatSourceTypeTag = "heatSourceCount";
    static constexpr std::string_view BurningTimeTag = "burningTime";

    static FurnaceManager* Instance;

    explicit FurnaceManager(ItemDatabase& items);
    ~FurnaceManager();
    FurnaceManager(const FurnaceManager&) = delete;
    FurnaceManager& operator=(const FurnaceManager&) = delete;

    std::vector<HeatSourceData> heatSourceData;
    std::vector<SmeltingData> smeltingData;
    std::vector<FurnaceData> data;
    // Seconds of real time; the engine's real time since start-up when not set.
    std::function<double()> clock;
    // Where the lit and unlit looks are written; none keeps them waiting.
    BlockLooks* looks = nullptr;
    Saving* store = nullptr;
    CellBounds bounds;
    // Told when the current furnace's stacks or state changed.
    std::vector<std::function<void()>> listeners;

    // ---- configuration, checked
    // Refused with a log line: a smelting time or efficiency or burning time
    // not above 0, an output count below 1, an output that is no item.
    bool AddSmeltingData(const SmeltingData& entry);
    bool AddHeatSource(const HeatSourceData& entry);

    // ---- the current (last opened) furnace
    int32_t currentForgeIndex = -1;
    FurnaceData* CurrentForge();
    // The current furnace's stack at a furnace address; none otherwise.
    ItemData* Stack(const StackAddress& address);

    // ---- from the furnace block
    // A placed furnace (newFurnace) gets a record, stored at once; a cell
    // that has one keeps it.
    void RegisterFurnace(const StoredCell& cell, bool newFurnace);
    // Removes every record of the cell, drops its stacks at dropPosition and
    // numbers the records after it down by one, in the store too.
    void DeleteFurnace(const StoredCell& cell, const glm::vec3& dropPosition);
    // Makes the furnace of the cell current and catches its smelting up;
    // false (logged) when it has no record.
    bool OpenFurnace(const StoredCell& cell);
    // The screen closed: the part of a period spent on the current item is dropped.
    void CloseGUI();

    // ---- from the furnace screen
    void ItemDropped(GridType inputType, ItemData item);
    void OnDraggedAway(GridType gridType);
    void OnDragStarted(int32_t index);
    void CheckIfCanSmelt();
    bool IsValidInput(const std::optional<ItemData>& item);
    bool IsValidHeatSource(const std::optional<ItemData>& item);
    bool CanProduceMoreOutput(const std::optional<ItemData>& item) const;
    // The stack at an inventory address moves whole into the input or fuel
    // cell; a stack of the same kind there takes it, another one goes back
    // to the inventory. False when there was nothing to move.
    bool PutFromInventory(GridType gridType, const StackAddress& source);
    // The cell's stack moves into the inventory; the address it went to.
    StackAddress TakeToInventory(GridType gridType);

    // ---- every frame: the current furnace's clocks, and looks still to write
    void Update();
    // Catches every smelting furnace up and stores all records (on quitting).
    void SaveAll();

    // ---- the store
    void SaveData(int32_t index);
    void SaveCurrentData();
    void LoadData();
    // Removes the fourteen keys of record number n.
    void DeleteSaveData(int32_t index);

    double Now() const;

private:
    std::optional<ItemData>* Cell(GridType gridType);
    void WriteLooks();
    void Notify();
    Saving* Store() const;
    std::optional<ItemData> StoredStack(Saving& saving, const std::string& prefix,
                                        std::string_view typeTag, std::string_view subTypeTag,
                                        std::string_view countTag, int32_t index);

    ItemDatabase& items;
};

}  // namespace Delvemark
