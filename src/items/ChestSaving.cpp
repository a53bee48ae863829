/*
 * Writes chest records under consecutive numbers and reads them back. Each record has three index
 * entries for its cell, a capacity, and three parallel arrays with one value per slot. LoadData
 * scans from number 0 until the first one missing, so the numbers must have no gaps; Renumber
 * restores that after a removal or after records were left out. Stack ids and visuals are not
 * stored.
 */
#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "items/ChestManager.h"
#include "items/ItemDatabase.h"
#include "items/NumberedKey.h"
#include "persistence/Saving.h"

// Storing and reading the chests' records.
namespace Delvemark {

using Enums::ItemType;

std::vector<int32_t> ChestManager::GetIntArray(int32_t index, int32_t type) const {
    std::vector<int32_t> values;
    if (index < 0 || static_cast<size_t>(index) >= chestsData.size()) {
        return values;
    }
    // Every slot adds exactly one value, empty ones included, so a position in the array is the
    // slot number in all three arrays.
    for (const auto& slot : chestsData[static_cast<size_t>(index)].contents) {
        if (!slot) {
            values.push_back(0);
        } else if (type == 0) {
            values.push_back(static_cast<int32_t>(slot->type));
        } else if (type == 1) {
            values.push_back(static_cast<int32_t>(slot->blockType));
        } else {
            values.push_back(slot->count);
        }
    }
    return values;
}

// An index outside the list is ignored, so callers may pass currentData while no chest is open.
void ChestManager::SaveData(int32_t index) {
    Saving* saving = Store();
    if (saving == nullptr || index < 0 || static_cast<size_t>(index) >= chestsData.size()) {
        return;
    }
    const ChestData& chest = chestsData[static_cast<size_t>(index)];
    const std::string prefix = NumberedKey(ChestTag, index);
    // The local index sits under the bare prefix, the key LoadData tests to see whether a record
    // exists.
    saving->SetIndex(prefix, chest.cell.localIndex);
    saving->SetIndex(NumberedKey(ChestChunkTag, index), chest.cell.chunkIndex);
    saving->SetIndex(NumberedKey(ChestRegionTag, index), chest.cell.regionIndex);
    saving->SetInt(prefix + std::string(CapacityTag), static_cast<int32_t>(chest.contents.size()));
    saving->SetIntArray(prefix + std::string(TypesTag), GetIntArray(index, 0));
    saving->SetIntArray(prefix + std::string(BlockTypesTag), GetIntArray(index, 1));
    saving->SetIntArray(prefix + std::string(CountsTag), GetIntArray(index, 2));
}

// Must remove the same keys that SaveData writes. The index is not checked against the list, since
// Renumber clears numbers past its end.
void ChestManager::DeleteSaveData(int32_t index) {
    Saving* saving = Store();
    if (saving == nullptr) {
        return;
    }
    const std::string prefix = NumberedKey(ChestTag, index);
    saving->DeleteIndex(prefix);
    saving->DeleteIndex(NumberedKey(ChestChunkTag, index));
    saving->DeleteIndex(NumberedKey(ChestRegionTag, index));
    for (const std::string_view suffix : {CapacityTag, TypesTag, BlockTypesTag, CountsTag}) {
        saving->DeleteKey(prefix + std::string(suffix));
    }
}

// With 5 stored numbers and 3 records left, numbers from `from` to 2 are rewritten and 3 and 4 are
// deleted. When the last record was removed, only the deletion runs.
void ChestManager::Renumber(size_t from, size_t storedCount) {
    for (size_t i = from; i < chestsData.size(); i++) {
        SaveData(static_cast<int32_t>(i));
    }
    for (size_t i = chestsData.size(); i < storedCount; i++) {
        DeleteSaveData(static_cast<int32_t>(i));
    }
}

// The chest capacities and bounds must be set first: without capacities every chest would be cut
// to 0 slots, and bounds decide which cells are accepted.
void ChestManager::LoadData() {
    Saving* saving = Store();
    if (saving == nullptr) {
        return;
    }
    chestsData.clear();
    currentData = -1;
    const int32_t largest = LargestCapacity();
    int32_t n = 0;
    bool dropped = false;
    // A record that is left out still advances n, so after the loop n is the count of numbers
    // found in the store.
    for (; saving->HasIndex(NumberedKey(ChestTag, n)); n++) {
        const std::string prefix = NumberedKey(ChestTag, n);
        const StoredCell cell{saving->GetIndex(NumberedKey(ChestRegionTag, n)),
                              saving->GetIndex(NumberedKey(ChestChunkTag, n)),
                              saving->GetIndex(prefix)};
        if (!bounds.Contains(cell)) {
            Engine::Log::Error("Stored chest " + std::to_string(n) +
                               " lies in no cell of the world; it is left out");
            dropped = true;
            continue;
        }
        // FindFirst returns the earliest record of a cell, so a second one could not be reached.
        if (FindFirst(cell) >= 0) {
            Engine::Log::Error("Stored chest " + std::to_string(n) +
                               " repeats the cell of an earlier one; it is left out");
            dropped = true;
            continue;
        }
        const int32_t stored = saving->GetInt(prefix + std::string(CapacityTag));
        // The stored number sizes a vector, so it is bounded first. With a largest capacity of 30,
        // a stored 500 becomes 30 and -4 becomes 0.
        const int32_t capacity = std::clamp(stored, 0, largest);
        if (capacity != stored) {
            Engine::Log::Error("Stored chest " + std::to_string(n) + " claims " +
                               std::to_string(stored) + " slots; it keeps " +
                               std::to_string(capacity));
        }
        ChestData chest{cell, std::vector<std::optional<ItemData>>(static_cast<size_t>(capacity))};
        const auto types = saving->GetIntArray(prefix + std::string(TypesTag));
        const auto blockTypes = saving->GetIntArray(prefix + std::string(BlockTypesTag));
        const auto counts = saving->GetIntArray(prefix + std::string(CountsTag));
        // The arrays may differ in length. With 20 slots but only 18 counts, 18 slots are read and
        // the last two stay empty.
        const size_t filled =
            std::min({chest.contents.size(), types.size(), blockTypes.size(), counts.size()});
        for (size_t i = 0; i < filled; i++) {
            const auto type = static_cast<ItemType>(types[i]);
            const int32_t blockType = blockTypes[i];
            // An absent slot was written as zeros, and a slot emptied by ItemChanged has count 0;
            // both are skipped without an error.
            if (types[i] == 0 || counts[i] <= 0) {
                continue;
            }
            // Last stands in for a number that is no real block type, and the next check rejects
            // it.
            const auto block =
                IsRealBlockType(blockType) ? static_cast<BlockType>(blockType) : BlockType::Last;
            if (block == BlockType::Last || !items.IsKnownItem(type, block)) {
                Engine::Log::Error("Stored chest " + std::to_string(n) + " slot " +
                                   std::to_string(i) + " names no item (type " +
                                   std::to_string(types[i]) + ", block type " +
                                   std::to_string(blockType) + "); the slot is left empty");
                continue;
            }
            // The stored block type is kept only for block items; others get Uncalculated.
            ItemData stack(items.Definition(type),
                           type == ItemType::Block ? block : BlockType::Uncalculated, counts[i]);
            // Ids are not in the store, so each loaded stack gets a new one.
            stack.stackId = items.NextStackId();
            chest.contents[i] = std::move(stack);
        }
        chestsData.push_back(std::move(chest));
    }
    if (dropped) {
        // The store must list the records as the list holds them again.
        Renumber(0, static_cast<size_t>(n));
    }
}

}  // namespace Delvemark
