/*
 * Owns the furnace records and drives them from the block, the screen and the frame loop.
 * OpenFurnace picks the current record; putting in or taking out a stack changes that record, lets
 * CheckIfCanSmelt switch smelting on or off, then saves and notifies. Update advances the current
 * furnace, while the others keep their time stamps and catch up when opened or in SaveAll. A
 * record's position in data is also its save number, so positions, stored numbers and
 * currentForgeIndex have to stay in step.
 */
#include "items/FurnaceManager.h"

#include <string>

#include "engine/Log.h"
#include "engine/Time.h"
#include "items/BlockLooks.h"
#include "items/ItemDatabase.h"
#include "items/ItemNames.h"
#include "persistence/Saving.h"

namespace Delvemark {

using Enums::ItemType;

FurnaceManager* FurnaceManager::Instance = nullptr;

FurnaceManager::FurnaceManager(ItemDatabase& items) : items(items) {
    Instance = this;
}

FurnaceManager::~FurnaceManager() {
    if (Instance == this) {
        Instance = nullptr;
    }
}

double FurnaceManager::Now() const {
    // The records' stamps are in this clock's seconds, so changing the clock while furnaces smelt
    // would falsify the time they have spent.
    return clock ? clock() : static_cast<double>(Engine::Time::realtimeSinceStartup());
}

// ---- configuration

bool FurnaceManager::AddSmeltingData(const SmeltingData& entry) {
    const bool outputIsItem = items.IsKnownItem(entry.outputType, entry.outputBlockType);
    // The form !(time > 0) refuses NaN as well. The time divided by the fuel's efficiency becomes
    // the smelting period, and AdvanceSmeltingTime stops a furnace whose period is not above 0.
    if (!(entry.smeltingTime > 0.0f) || entry.outputCount < 1 || !outputIsItem) {
        Engine::Log::Error("Smelting recipe for " + std::string(ItemTypeName(entry.itemType)) +
                           " refused: it needs a smelting time above 0, an output item and an "
                           "output count of at least 1");
        return false;
    }
    smeltingData.push_back(entry);
    return true;
}

bool FurnaceManager::AddHeatSource(const HeatSourceData& entry) {
    if (!(entry.smeltingEfficiency > 0.0f) || !(entry.burningTime > 0.0f)) {
        Engine::Log::Error("Fuel " + std::string(ItemTypeName(entry.itemType)) +
                           " refused: it needs an efficiency and a burning time above 0");
        return false;
    }
    heatSourceData.push_back(entry);
    return true;
}

// ---- the current furnace

FurnaceData* FurnaceManager::CurrentForge() {
    if (currentForgeIndex < 0 || static_cast<size_t>(currentForgeIndex) >= data.size()) {
        return nullptr;
    }
    return &data[static_cast<size_t>(currentForgeIndex)];
}

std::optional<ItemData>* FurnaceManager::Cell(GridType gridType) {
    FurnaceData* forge = CurrentForge();
    if (forge == nullptr) {
        return nullptr;
    }
    switch (gridType) {
        case GridType::Input:
            return &forge->input;
        case GridType::Fuel:
            return &forge->fuel;
        case GridType::Output:
            return &forge->output;
    }
    return nullptr;
}

ItemData* FurnaceManager::Stack(const StackAddress& address) {
    std::optional<ItemData>* cell = nullptr;
    if (address.type == InventoryType::FurnaceInput) {
        cell = Cell(GridType::Input);
    } else if (address.type == InventoryType::FurnaceFuel) {
        cell = Cell(GridType::Fuel);
    } else if (address.type == InventoryType::FurnaceOutput) {
        cell = Cell(GridType::Output);
    }
    return cell != nullptr && *cell ? &**cell : nullptr;
}

// ---- from the furnace block

void FurnaceManager::RegisterFurnace(const StoredCell& cell, bool newFurnace) {
    if (!newFurnace) {
        return;
    }
    // One record per cell: a second one would never be opened, only deleted.
    for (const FurnaceData& forge : data) {
        if (forge.cell == cell) {
            return;
        }
    }
    data.emplace_back(cell);
    // A new record wants the unlit look and counts it as shown already, so nothing is written
    // until smelting changes the look.
    data.back().lookWritten = true;
    SaveData(static_cast<int32_t>(data.size() - 1));
}

void FurnaceManager::DeleteFurnace(const StoredCell& cell, const glm::vec3& dropPosition) {
    // Going from the end, an erase moves only records that were already looked at.
    for (size_t i = data.size(); i-- > 0;) {
        if (!(data[i].cell == cell)) {
            continue;
        }
        for (const auto* stack : {&data[i].input, &data[i].output, &data[i].fuel}) {
            // The output can be a stack of 0 items, made when smelting starts; it drops nothing.
            if (*stack && (*stack)->count > 0) {
                items.SpawnPickUp((*stack)->type, (*stack)->blockType, (*stack)->count,
                                  dropPosition, true);
            }
        }
        const auto removed = static_cast<int32_t>(i);
        data.erase(data.begin() + static_cast<std::ptrdiff_t>(i));
        // The records after it move down one number: each is stored again
        // under its new number, and the old last number is cleared.
        for (size_t later = i; later < data.size(); later++) {
            SaveData(static_cast<int32_t>(later));
        }
        // The size has already shrunk: with four records and number 1 removed, 1 and 2 are stored
        // again and 3 is cleared here.
        DeleteSaveData(static_cast<int32_t>(data.size()));
        if (currentForgeIndex == removed) {
            currentForgeIndex = -1;
        } else if (currentForgeIndex > removed) {
            // The open furnace stays the same record: with 3 open and 1 removed, it is now at 2.
            currentForgeIndex--;
        }
    }
    Notify();
}

bool FurnaceManager::OpenFurnace(const StoredCell& cell) {
    for (size_t i = 0; i < data.size(); i++) {
        if (data[i].cell == cell) {
            currentForgeIndex = static_cast<int32_t>(i);
            FurnaceData& forge = data[i];
            if (forge.Smelting()) {
                // Items finished while another furnace was current are credited before the
                // listeners run, so they see present counts.
                forge.AdvanceSmeltingTime(Now());
            }
            WriteLooks();
            Notify();
            return true;
        }
    }
    Engine::Log::Error("Failed to find furnace data");
    return false;
}

void FurnaceManager::CloseGUI() {
    if (FurnaceData* forge = CurrentForge()) {
        forge->lastSmeltingTimeChecked = Now();
    }
}

// ---- from the furnace screen

void FurnaceManager::ItemDropped(GridType inputType, ItemData item) {
    FurnaceData* forge = CurrentForge();
    if (forge == nullptr) {
        return;
    }
    if (inputType == GridType::Fuel) {
        forge->fuel = std::move(item);
    } else if (inputType == GridType::Input) {
        forge->input = std::move(item);
    }
    CheckIfCanSmelt();
    SaveData(currentForgeIndex);
    Notify();
}

void FurnaceManager::OnDraggedAway(GridType gridType) {
    if (std::optional<ItemData>* cell = Cell(gridType)) {
        cell->reset();
    }
    CheckIfCanSmelt();
    SaveCurrentData();
    Notify();
}

void FurnaceManager::OnDragStarted(int32_t /*index*/) {
    if (FurnaceData* forge = CurrentForge()) {
        // Smelting stops while a stack is dragged, but burningFuel stays set, so the fuel item in
        // progress burns on. The check after the drop can start smelting again, with both clocks
        // at now.
        forge->SetSmelting(false, Now());
        WriteLooks();
    }
}

void FurnaceManager::CheckIfCanSmelt() {
    FurnaceData* forge = CurrentForge();
    if (forge == nullptr) {
        return;
    }
    // The order matters: the two validity calls also store the matching fuel and recipe in the
    // record, and OutputFitsRecipe then compares the output with the recipe just stored.
    if (IsValidHeatSource(forge->fuel) && IsValidInput(forge->input) &&
        CanProduceMoreOutput(forge->output) && forge->OutputFitsRecipe()) {
        // Switching on again would set both clocks to now and lose the time already spent on the
        // item in progress.
        if (!forge->Smelting()) {
            forge->SetSmelting(true, Now());
        }
    } else if (forge->Smelting()) {
        // The input, fuel or output no longer allows it.
        forge->SetSmelting(false, Now());
    }
    WriteLooks();
}

bool FurnaceManager::IsValidInput(const std::optional<ItemData>& item) {
    FurnaceData* forge = CurrentForge();
    if (!item || forge == nullptr) {
        return false;
    }
    for (const SmeltingData& entry : smeltingData) {
        if (Matches(entry, *item)) {
            forge->smeltingData = entry;
            return true;
        }
    }
    return false;
}

bool FurnaceManager::IsValidHeatSource(const std::optional<ItemData>& item) {
    FurnaceData* forge = CurrentForge();
    if (!item || item->count <= 0 || forge == nullptr) {
        return false;
    }
    for (const HeatSourceData& entry : heatSourceData) {
        if (Matches(entry, *item)) {
            forge->heatSourceData = entry;
            return true;
        }
    }
    return false;
}

bool FurnaceManager::CanProduceMoreOutput(const std::optional<ItemData>& item) const {
    if (!item) {
        return true;
    }
    const FurnaceData* forge = const_cast<FurnaceManager*>(this)->CurrentForge();
    // One free place is enough: with 98 of at most 99 and a recipe that makes 4, one more input
    // item is smelted and the output ends at 102.
    return forge != nullptr && forge->output && forge->output->count < item->maxStackCount;
}

bool FurnaceManager::PutFromInventory(GridType gridType, const StackAddress& source) {
    std::optional<ItemData>* cell = Cell(gridType);
    const ItemData* stack = items.Stack(source);
    if (cell == nullptr || stack == nullptr || gridType == GridType::Output) {
        return false;
    }
    ItemData moved = *stack;
    moved.gridIndex.clear();
    moved.visuals = nullptr;
    items.DeleteSaveData(source.index, source.type);
    // ItemDropped overwrites the cell, so its old content must go somewhere first: 3 of the same
    // kind join 5 moved ones as 8, and another kind goes back to the inventories.
    if (*cell && (*cell)->count > 0) {
        if ((*cell)->SameKind(moved.type, moved.blockType)) {
            moved.count += (*cell)->count;
        } else {
            items.AddItem(InventoryType::Main, (*cell)->type, (*cell)->blockType, (*cell)->count,
                          true);
        }
    }
    ItemDropped(gridType, std::move(moved));
    return true;
}

StackAddress FurnaceManager::TakeToInventory(GridType gridType) {
    std::optional<ItemData>* cell = Cell(gridType);
    if (cell == nullptr || !*cell || (*cell)->count <= 0) {
        return {};
    }
    const ItemData taken = **cell;
    const StackAddress address =
        items.AddItem(InventoryType::None, taken.type, taken.blockType, taken.count, false);
    OnDraggedAway(gridType);
    return address;
}

// ---- every frame

void FurnaceManager::Update() {
    if (FurnaceData* forge = CurrentForge()) {
        const bool wasSmelting = forge->Smelting();
        const int32_t outputBefore = forge->output ? forge->output->count : 0;
        const double now = Now();
        // Smelting goes before fuel, because it works out from the fuel still in the record how
        // long the fire lasted. With both stamps at 0, one fuel item of 20 s, 8 s per item, enough
        // input and now at 30, the fire ends at 20 and 2 items are finished; the fuel call then
        // uses up the fuel. In the other order the fuel call would stop smelting first and the 2
        // items would be lost.
        forge->AdvanceSmeltingTime(now);
        forge->AdvanceFuelTime(now);
        if (wasSmelting != forge->Smelting() ||
            outputBefore != (forge->output ? forge->output->count : 0)) {
            Notify();
        }
    }
    WriteLooks();
}

void FurnaceManager::SaveAll() {
    const double now = Now();
    for (size_t i = 0; i < data.size(); i++) {
        // Furnaces that are not current are caught up here, in the same order as in Update, so
        // that they are saved with present counts.
        if (data[i].Smelting()) {
            data[i].AdvanceSmeltingTime(now);
            data[i].AdvanceFuelTime(now);
        }
        SaveData(static_cast<int32_t>(i));
    }
}

void FurnaceManager::WriteLooks() {
    if (looks == nullptr) {
        return;
    }
    for (FurnaceData& forge : data) {
        if (!forge.lookWritten) {
            // A false result leaves the look pending, so the next call, at the latest in the next
            // Update, tries again.
            forge.lookWritten = looks->TrySetBlock(forge.cell.regionIndex, forge.cell.chunkIndex,
                                                   forge.cell.localIndex, forge.lookWanted);
        }
    }
}

void FurnaceManager::Notify() {
    for (const auto& listener : listeners) {
        listener();
    }
}

Saving* FurnaceManager::Store() const {
    // A store set on the manager goes before the shared one; the result is null when there is
    // neither.
    return store != nullptr ? store : Saving::Instance;
}

}  // namespace Delvemark
