/*
 * Keeps furnace records in the store under consecutive numbers and rebuilds the vector from them.
 * A record is three cell indices plus typed keys for the input, output and fuel stacks and two
 * progress times. Saving writes times as durations elapsed up to now, and loading subtracts them
 * from the new clock reading, so the clock may start anew between sessions. Absent keys carry
 * meaning: no type key is an empty cell, no burning time is a fire that was out. Loading stops at
 * the first missing number, so the numbering must have no gaps.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Log.h"
#include "items/FurnaceManager.h"
#include "items/ItemDatabase.h"
#include "items/NumberedKey.h"
#include "persistence/Saving.h"

// Storing and reading the furnaces' records.
namespace Delvemark {

namespace {

// Hundredths of a second, truncated, as the store keeps them; an elapsed
// time beyond what an int holds is kept at the largest one.
int32_t Hundredths(double seconds) {
    // 3.456 seconds give 345, the fraction of a hundredth being dropped.
    const double hundredths = std::trunc(seconds * 100.0);
    // Written as a negated test so that NaN, which fails both comparisons, comes out as 0. The
    // limits are applied while the value is still a double, because converting one outside the int
    // range is undefined.
    if (!(hundredths > 0.0)) {
        return hundredths < 0.0 ? std::max(hundredths, -2147483647.0) : 0;
    }
    return static_cast<int32_t>(std::min(hundredths, 2147483647.0));
}

// Stored hundredths as seconds of progress: a negative or absent value is
// none, and no stored value stretches past a day.
double StoredSeconds(int32_t hundredths) {
    // 250 gives 2.5 seconds, -100 gives 0, and 10000000 (100000 seconds) is cut to 86400.
    return std::clamp(static_cast<double>(hundredths) / 100.0, 0.0, 86400.0);
}

}  // namespace

void FurnaceManager::SaveCurrentData() {
    SaveData(currentForgeIndex);
}

// An index outside the vector is ignored, so SaveCurrentData can be called with no furnace open
// (index -1).
void FurnaceManager::SaveData(int32_t index) {
    Saving* saving = Store();
    if (saving == nullptr || index < 0 || static_cast<size_t>(index) >= data.size()) {
        return;
    }
    const FurnaceData& forge = data[static_cast<size_t>(index)];
    const std::string prefix = NumberedKey(FurnaceTag, index);
    const double now = Now();
    saving->SetIndex(prefix, forge.cell.localIndex);
    saving->SetIndex(NumberedKey(FurnaceChunkTag, index), forge.cell.chunkIndex);
    saving->SetIndex(NumberedKey(FurnaceRegionTag, index), forge.cell.regionIndex);
    const auto store3 = [&](const std::optional<ItemData>& stack, std::string_view typeTag,
                            std::string_view subTypeTag, std::string_view countTag) {
        // An empty cell has its three keys deleted rather than skipped; otherwise a stack from an
        // earlier save would reappear on loading.
        if (stack) {
            saving->SetInt(prefix + std::string(typeTag), static_cast<int32_t>(stack->type));
            saving->SetInt(prefix + std::string(subTypeTag),
                           static_cast<int32_t>(stack->blockType));
            saving->SetInt(prefix + std::string(countTag), stack->count);
        } else {
            saving->DeleteKey(prefix + std::string(typeTag));
            saving->DeleteKey(prefix + std::string(subTypeTag));
            saving->DeleteKey(prefix + std::string(countTag));
        }
    };
    store3(forge.output, OutputTypeTag, OutputSubTypeTag, OutputCountTag);
    store3(forge.input, InputTypeTag, InputSubTypeTag, InputCountTag);
    if (forge.input) {
        saving->SetInt(prefix + std::string(SmeltingTimeTag),
                       Hundredths(now - forge.lastSmeltingTimeChecked));
    } else {
        saving->DeleteKey(prefix + std::string(SmeltingTimeTag));
    }
    store3(forge.fuel, HeatItemType, HeatBlockTypeTag, HeatSourceTypeTag);
    // The presence of this key is itself the stored burning flag: LoadData has no other sign that
    // the fuel was alight.
    if (forge.fuel && forge.burningFuel) {
        saving->SetInt(prefix + std::string(BurningTimeTag),
                       Hundredths(now - forge.lastBurningTimeChecked));
    } else {
        saving->DeleteKey(prefix + std::string(BurningTimeTag));
    }
}

// Works on the number alone and never looks at the vector, so it can also clear a number that no
// longer has a record. Clearing one in the middle hides every later record from LoadData until
// those are renumbered.
void FurnaceManager::DeleteSaveData(int32_t index) {
    Saving* saving = Store();
    if (saving == nullptr) {
        return;
    }
    const std::string prefix = NumberedKey(FurnaceTag, index);
    saving->DeleteIndex(prefix);
    saving->DeleteIndex(NumberedKey(FurnaceChunkTag, index));
    saving->DeleteIndex(NumberedKey(FurnaceRegionTag, index));
    for (const std::string_view suffix :
         {InputTypeTag, InputSubTypeTag, InputCountTag, SmeltingTimeTag, OutputTypeTag,
          OutputSubTypeTag, OutputCountTag, HeatItemType, HeatBlockTypeTag, HeatSourceTypeTag,
          BurningTimeTag}) {
        saving->DeleteKey(prefix + std::string(suffix));
    }
}

std::optional<ItemData> FurnaceManager::StoredStack(Saving& saving, const std::string& prefix,
                                                    std::string_view typeTag,
                                                    std::string_view subTypeTag,
                                                    std::string_view countTag, int32_t index) {
    // The type key alone decides whether there is a stack; a missing one is an ordinary empty cell
    // and is not logged.
    if (!saving.HasKey(prefix + std::string(typeTag))) {
        return std::nullopt;
    }
    const int32_t type = saving.GetInt(prefix + std::string(typeTag));
    const int32_t blockType = saving.GetInt(prefix + std::string(subTypeTag));
    const int32_t count = saving.GetInt(prefix + std::string(countTag));
    const auto itemType = static_cast<Enums::ItemType>(type);
    const bool realBlockType = IsRealBlockType(blockType);
    const auto block = realBlockType ? static_cast<BlockType>(blockType) : BlockType::Uncalculated;
    // The block type is tested first, so an unreal number is rejected for every kind of item, not
    // just blocks. A count of 0 passes here because an output may hold it; LoadData empties inputs
    // and fuels that do.
    if (!realBlockType || !items.IsKnownItem(itemType, block) || count < 0) {
        Engine::Log::Error("Stored furnace " + std::to_string(index) + " " + std::string(typeTag) +
                           " names no item (type " + std::to_string(type) + ", block type " +
                           std::to_string(blockType) + ", count " + std::to_string(count) +
                           "); the cell is left empty");
        return std::nullopt;
    }
    ItemData stack(items.Definition(itemType),
                   itemType == Enums::ItemType::Block ? block : BlockType::Uncalculated, count);
    // Ids are not stored, so a loaded stack gets a fresh one from the database.
    stack.stackId = items.NextStackId();
    return stack;
}

void FurnaceManager::LoadData() {
    Saving* saving = Store();
    // With no store the records in memory stay as they are; with one they are all replaced.
    if (saving == nullptr) {
        return;
    }
    data.clear();
    const double now = Now();
    for (int32_t n = 0; saving->HasIndex(NumberedKey(FurnaceTag, n)); n++) {
        const std::string prefix = NumberedKey(FurnaceTag, n);
        StoredCell cell{saving->GetIndex(NumberedKey(FurnaceRegionTag, n)),
                        saving->GetIndex(NumberedKey(FurnaceChunkTag, n)),
                        saving->GetIndex(prefix)};
        if (!bounds.Contains(cell)) {
            // Kept, so the numbers stay in step with the store, but it can
            // never be found or drawn.
            Engine::Log::Error("Stored furnace " + std::to_string(n) +
                               " lies in no cell of the world");
        }
        // Follows the record being read while the checks below run, and goes back to -1 after the
        // loop so that no furnace counts as open.
        currentForgeIndex = n;
        data.emplace_back(cell);
        // Points into the vector, whose growth may move the records, so it is taken after
        // emplace_back and used only within this round.
        FurnaceData& forge = data.back();
        // An output stack with no items is the output cell waiting for the
        // first item; inputs and fuels without items are empty cells.
        forge.output =
            StoredStack(*saving, prefix, OutputTypeTag, OutputSubTypeTag, OutputCountTag, n);
        forge.input = StoredStack(*saving, prefix, InputTypeTag, InputSubTypeTag, InputCountTag, n);
        if (forge.input && forge.input->count <= 0) {
            forge.input.reset();
        }
        double smelted = 0.0;
        if (forge.input) {
            IsValidInput(forge.input);
            smelted = StoredSeconds(saving->GetInt(prefix + std::string(SmeltingTimeTag)));
        }
        forge.fuel =
            StoredStack(*saving, prefix, HeatItemType, HeatBlockTypeTag, HeatSourceTypeTag, n);
        if (forge.fuel && forge.fuel->count <= 0) {
            forge.fuel.reset();
        }
        double burnt = 0.0;
        // Remembered apart from the time, since a missing key and a stored 0 would both read as no
        // progress.
        const bool burningStored = saving->HasKey(prefix + std::string(BurningTimeTag));
        if (forge.fuel && burningStored) {
            burnt = StoredSeconds(saving->GetInt(prefix + std::string(BurningTimeTag)));
        }
        const bool heat = IsValidHeatSource(forge.fuel);
        // The same checks as a furnace that starts on the screen: among them
        // that the output is what the input makes.
        if (heat && IsValidInput(forge.input) && CanProduceMoreOutput(forge.output) &&
            forge.OutputFitsRecipe()) {
            forge.ResumeSmeltingFromLoad(now, smelted, burnt);
        } else if (heat && burningStored && burnt > 0.0) {
            // Fuel already alight keeps burning although nothing can smelt. Dating the last check
            // back preserves the progress: with now at 10 and 2.5 seconds burnt it becomes 7.5, so
            // a save at 12 stores 450.
            forge.burningFuel = true;
            forge.lastBurningTimeChecked = now - burnt;
        }
        // The look is written once the chunk is there, whatever it showed.
        forge.lookWanted = forge.Smelting() ? BlockType::FurnaceLit : BlockType::Furnace;
        // A cell outside the world has no block to change, so its look counts as written and does
        // not stay pending.
        forge.lookWritten = !bounds.Contains(cell);
    }
    currentForgeIndex = -1;
    WriteLooks();
}

}  // namespace Delvemark
