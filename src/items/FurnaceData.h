#pragma once

#include <cstdint>
#include <optional>

#include "items/ItemData.h"
#include "items/SmeltingData.h"
#include "items/StoredCell.h"
#include "world/BlockType.h"

namespace Delvemark {

// One furnace: its cell (by indices; the chunk is looked up when the look
// is written, so an unloaded chunk leaves nothing dangling), its three
// stacks, the recipe and fuel they matched, and the clock stamps of the
// item being smelted and the fuel item burning.
//
// The furnace smelts while `smelting`; it burns while `burningFuel`, which
// outlasts smelting by the fuel item in progress. Catching up is
// arithmetic, so any absence costs the same.
class FurnaceData {
public:
    FurnaceData() = default;
    explicit FurnaceData(const StoredCell& cell) : cell(cell) {}

    StoredCell cell;
    std::optional<ItemData> output;
    std::optional<ItemData> input;
    std::optional<ItemData> fuel;
    std::optional<HeatSourceData> heatSourceData;
    std::optional<SmeltingData> smeltingData;
    double lastSmeltingTimeChecked = 0.0;
    double lastBurningTimeChecked = 0.0;
    bool burningFuel = false;
    // The look the cell should show, and whether it was written.
    BlockType lookWanted = BlockType::Furnace;
    bool lookWritten = false;

    bool Smelting() const { return smelting; }
    // Turning smelting on is refused while the output holds another item than
    // the recipe makes; on, it starts the fuel and both clocks at now and
    // makes an empty output stack of the recipe's item.
    void SetSmelting(bool value, double now);
    // Sets both flags and back-dates the clocks by the given seconds; the
    // output cell gets its empty stack as when smelting starts, or the
    // furnace would burn on without ever making anything.
    void ResumeSmeltingFromLoad(double now, double smeltingTime, double fuelBurningTime);

    // Seconds per item and per fuel item; 0 without a matched recipe or fuel.
    double SmeltingTimePerBlock() const;
    double BurningTimePerFuel() const;

    // The items finished since the last check: each takes one input item and
    // adds the recipe's count to the output, for as long as the input lasts,
    // the output has room and the fuel burns. Stops smelting when one of
    // these ends, or when the input or output is no longer the recipe's.
    void AdvanceSmeltingTime(double now);
    // The fuel items burnt since the last check: every period ended while
    // smelting, and once smelting stopped only the item then in progress.
    void AdvanceFuelTime(double now);

    // The output holds nothing, or the recipe's item.
    bool OutputFitsRecipe() const;

private:
    void SetBlockVisuals();
    // An output stack of the recipe's item with no items yet, when there is none.
    void MakeEmptyOutput();

    bool smelting = false;
    // When smelting last stopped (the fuel then burns out its item).
    std::optional<double> smeltingStoppedAt;
};

}  // namespace Delvemark
