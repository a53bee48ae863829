/*
 * Writes both inventories to the store as numbered keys and reads them back with checks. Save
 * writes the length of the main list, then each entry, and deletes the keys of holes. Load treats
 * the stored length as a claim to be tested against the keys really present, and passes each set
 * of stored numbers through StoredStack, which yields a stack or nothing. The quick bar must
 * already have its slots when Load runs, and the listeners are called only after both lists are
 * filled.
 */
#include <algorithm>
#include <charconv>
#include <string>

#include "engine/Log.h"
#include "items/ItemDatabase.h"
#include "items/NumberedKey.h"
#include "persistence/Saving.h"

// Saving and loading of the player's inventories.
namespace Delvemark {

namespace {

// The highest n with a stored int under prefix + n (n in plain decimal), -1
// with none: the stored length is never believed beyond it.
int32_t HighestStoredIndex(const SaveStoreMaps& maps, std::string_view prefix) {
    int32_t highest = -1;
    // The map is sorted, so the keys with this prefix lie together and the first other key ends
    // the search. They are in text order, with 10 before 2, so the last one need not be the
    // highest.
    for (auto it = maps.intValues.lower_bound(std::string(prefix)); it != maps.intValues.end();
         ++it) {
        const std::string_view key = it->first;
        if (key.substr(0, prefix.size()) != prefix) {
            break;
        }
        const std::string_view digits = key.substr(prefix.size());
        int32_t value = -1;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // The key must be exactly what NumberedKey would build. A suffix of 07 parses as 7 but
        // does not match, 3x leaves a rest, and a number too large for int32_t gives an error; all
        // are passed over.
        if (error == std::errc() && end == digits.data() + digits.size() && !digits.empty() &&
            value >= 0 && NumberedKey(prefix, value) == key) {
            highest = std::max(highest, value);
        }
    }
    return highest;
}

}  // namespace

void ItemDatabase::Save() {
    if (Saving* saving = Store()) {
        Save(*saving);
    }
}

void ItemDatabase::Save(Saving& saving) {
    // Holes count towards the length, including those at the end.
    saving.SetInt(ItemData::ItemCountTag, static_cast<int32_t>(inventory.size()));
    for (size_t n = 0; n < inventory.size(); n++) {
        const auto index = static_cast<int32_t>(n);
        const auto& entry = inventory[n];
        if (entry && !entry->IsEmpty()) {
            entry->Save(saving, index, false);
        } else {
            // A hole keeps no stack behind it that the next load would bring back.
            saving.DeleteKey(NumberedKey(ItemData::CountTag, index));
            saving.DeleteKey(NumberedKey(ItemData::TypeTag, index));
            saving.DeleteKey(NumberedKey(ItemData::SubTypeTag, index));
        }
    }
    for (size_t n = 0; n < quickbarInventory.size(); n++) {
        const auto index = static_cast<int32_t>(n);
        // An empty ItemData is saved like any other slot; only a slot without a value has its keys
        // deleted.
        if (quickbarInventory[n]) {
            quickbarInventory[n]->Save(saving, index, true);
        } else {
            saving.DeleteKey(NumberedKey(ItemData::QuickBarCountTag, index));
            saving.DeleteKey(NumberedKey(ItemData::QuickBarTypeTag, index));
            saving.DeleteKey(NumberedKey(ItemData::QuickBarSubTypeTag, index));
        }
    }
}

void ItemDatabase::Load() {
    if (Saving* saving = Store()) {
        Load(*saving);
    }
}

void ItemDatabase::Load(Saving& saving) {
    // Without a stored length nothing is read, not even the quick bar. Both lists stay as they are
    // and no listener is called.
    if (!saving.HasKey(ItemData::ItemCountTag)) {
        return;
    }
    const int32_t stored = saving.GetInt(ItemData::ItemCountTag);
    const int32_t highest = HighestStoredIndex(saving.Maps(), ItemData::CountTag);
    // With 500 stored and 11 as the highest index the length is 12; a negative value gives 0. With
    // no entries highest is -1, so the range is 0 to 0. Holes at the end are cut off too: 6 stored
    // with the last stack at 3 gives 4.
    const int32_t length = std::clamp(stored, 0, highest + 1);
    if (length != stored) {
        Engine::Log::Warning("Stored inventory length " + std::to_string(stored) +
                             " does not match its stacks; reading " + std::to_string(length));
    }
    inventory.clear();
    // Must come before GridCellLimit, which reckons with the size of this list.
    inventory.resize(static_cast<size_t>(length));
    // Cells are checked against the layout the loaded stacks will need.
    const int32_t cellLimit = GridCellLimit();
    for (int32_t n = 0; n < length; n++) {
        // No count key means a hole, which is normal and not logged.
        if (!saving.HasKey(NumberedKey(ItemData::CountTag, n))) {
            continue;
        }
        auto stack = StoredStack(saving.GetInt(NumberedKey(ItemData::TypeTag, n)),
                                 saving.GetInt(NumberedKey(ItemData::SubTypeTag, n)),
                                 saving.GetInt(NumberedKey(ItemData::CountTag, n)), "inventory", n);
        if (!stack) {
            continue;
        }
        stack->gridIndex = ItemData::SplitGridIndex(
            saving.GetString(NumberedKey(ItemData::GridIndexTag, n)), cellLimit);
        inventory[static_cast<size_t>(n)] = std::move(stack);
    }
    // Only slots that exist are read. One without a stored count keeps what it holds.
    for (size_t n = 0; n < quickbarInventory.size(); n++) {
        const auto index = static_cast<int32_t>(n);
        if (!saving.HasKey(NumberedKey(ItemData::QuickBarCountTag, index))) {
            continue;
        }
        const int32_t count = saving.GetInt(NumberedKey(ItemData::QuickBarCountTag, index));
        if (count <= 0) {
            // An empty slot is stored with count 0.
            quickbarInventory[n] = ItemData();
            continue;
        }
        auto stack = StoredStack(saving.GetInt(NumberedKey(ItemData::QuickBarTypeTag, index)),
                                 saving.GetInt(NumberedKey(ItemData::QuickBarSubTypeTag, index)),
                                 count, "quick bar", index);
        // A stack that cannot be read leaves an empty ItemData in its slot, where the main list
        // keeps a hole.
        quickbarInventory[n] = stack ? std::move(*stack) : ItemData();
    }
    // Told only now, so a listener that looks at other addresses finds both lists complete. Holes
    // in the main list are not reported, but every quick-bar slot is, even an empty one.
    for (size_t n = 0; n < inventory.size(); n++) {
        if (inventory[n]) {
            Notify({InventoryType::Main, static_cast<int32_t>(n)});
        }
    }
    for (size_t n = 0; n < quickbarInventory.size(); n++) {
        Notify({InventoryType::QuickBar, static_cast<int32_t>(n)});
    }
}

std::optional<ItemData> ItemDatabase::StoredStack(int32_t type, int32_t blockType, int32_t count,
                                                  std::string_view place, int32_t index) {
    const auto itemType = static_cast<Enums::ItemType>(type);
    const bool realBlockType = IsRealBlockType(blockType);
    const auto block = realBlockType ? static_cast<BlockType>(blockType) : BlockType::Uncalculated;
    if (count <= 0) {
        return std::nullopt;
    }
    // The block type has to be real for other items as well, although IsKnownItem ignores it for
    // them.
    if (!realBlockType || !IsKnownItem(itemType, block)) {
        Engine::Log::Error("Stored " + std::string(place) + " stack " + std::to_string(index) +
                           " names no item (type " + std::to_string(type) + ", block type " +
                           std::to_string(blockType) + "); the cell is left empty");
        return std::nullopt;
    }
    // The stored count is taken as it is, even above the maximum, because stacks may exceed it.
    ItemData stack(Definition(itemType),
                   itemType == Enums::ItemType::Block ? block : BlockType::Uncalculated, count);
    // Ids are not read from the store, so a stack gets a new one with each load.
    stack.stackId = NextStackId();
    return stack;
}

}  // namespace Delvemark
