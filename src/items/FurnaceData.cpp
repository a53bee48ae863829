#include "items/FurnaceData.h"

#include <algorithm>
#include <cmath>

#include "items/ItemDatabase.h"

namespace Delvemark {

namespace {

// How many whole periods a loop of "while elapsed > period: elapsed -=
// period" would take out of elapsed: one fewer than elapsed / period
// rounded up.
int64_t PeriodsEnded(double elapsed, double period) {
    if (!(elapsed > 0.0) || !(period > 0.0)) {
        return 0;
    }
    const double periods = std::ceil(elapsed / period) - 1.0;
    return static_cast<int64_t>(std::clamp(periods, 0.0, 1e15));
}

}  // namespace

void FurnaceData::SetSmelting(bool value, double now) {
    if (value && !OutputFitsRecipe()) {
        value = false;
    } else if (value) {
        smelting = true;
        smeltingStoppedAt.reset();
        burningFuel = true;
        lastSmeltingTimeChecked = now;
        lastBurningTimeChecked = now;
        MakeEmptyOutput();
    }
    if (!value) {
        if (smelting) {
            smeltingStoppedAt = now;
        }
        smelting = false;
    }
    SetBlockVisuals();
}

void FurnaceData::ResumeSmeltingFromLoad(double now, double smeltingTime, double fuelBurningTime) {
    smelting = true;
    burningFuel = true;
    smeltingStoppedAt.reset();
    lastSmeltingTimeChecked = now - smeltingTime;
    lastBurningTimeChecked = now - fuelBurningTime;
    MakeEmptyOutput();
    SetBlockVisuals();
}

void FurnaceData::MakeEmptyOutput() {
    if (output || !smeltingData) {
        return;
    }
    const ItemDatabase* items = ItemDatabase::Instance;
    ItemData empty = items != nullptr ? ItemData(items->Definition(smeltingData->outputType),
                                                 smeltingData->outputBlockType, 0)
                                      : ItemData(0);
    empty.type = smeltingData->outputType;
    empty.blockType = smeltingData->outputBlockType;
    output = std::move(empty);
}

double FurnaceData::SmeltingTimePerBlock() const {
    if (!smeltingData || !heatSourceData || !(heatSourceData->smeltingEfficiency > 0.0f)) {
        return 0.0;
    }
    return static_cast<double>(smeltingData->smeltingTime) /
           static_cast<double>(heatSourceData->smeltingEfficiency);
}

double FurnaceData::BurningTimePerFuel() const {
    return heatSourceData ? static_cast<double>(heatSourceData->burningTime) : 0.0;
}

bool FurnaceData::OutputFitsRecipe() const {
    if (!output || output->count <= 0) {
        return true;
    }
    return smeltingData &&
           output->SameKind(smeltingData->outputType, smeltingData->outputBlockType);
}

void FurnaceData::AdvanceSmeltingTime(double now) {
    if (!input || !output || !smelting) {
        return;
    }
    const double t = SmeltingTimePerBlock();
    // The input was replaced, or the output holds something else: no more
    // of the old recipe's output comes out.
    if (!smeltingData || !Matches(*smeltingData, *input) || !OutputFitsRecipe() || !(t > 0.0) ||
        smeltingData->outputCount < 1) {
        SetSmelting(false, now);
        return;
    }
    // Smelting needs the fire: it can go on only until the fuel runs out.
    double limit = lastSmeltingTimeChecked;
    if (burningFuel && fuel) {
        const double burnEnd = lastBurningTimeChecked +
                               static_cast<double>(std::max(fuel->count, 0)) * BurningTimePerFuel();
        limit = std::min(now, burnEnd);
    }
    const int32_t perItem = smeltingData->outputCount;
    const int64_t byTime = PeriodsEnded(limit - lastSmeltingTimeChecked, t);
    const int64_t byInput = std::max(input->count, 0);
    const int64_t room = static_cast<int64_t>(output->maxStackCount) - output->count;
    // The last item may carry the output past its maximum by less than perItem.
    const int64_t byOutput = room > 0 ? (room + perItem - 1) / perItem : 0;
    const int64_t items = std::min({byTime, byInput, byOutput});
    input->count -= static_cast<int32_t>(items);
    output->count += static_cast<int32_t>(items * perItem);
    lastSmeltingTimeChecked += static_cast<double>(items) * t;
    if (input->count <= 0 || output->count >= output->maxStackCount) {
        SetSmelting(false, lastSmeltingTimeChecked);
    } else if (limit < now) {
        SetSmelting(false, limit);
    }
    if (input->count <= 0) {
        input.reset();
    }
    if (!smelting) {
        // The unfinished part of a period is kept in the stamp, as time spent.
        lastSmeltingTimeChecked = now - (limit - lastSmeltingTimeChecked);
    }
}

void FurnaceData::AdvanceFuelTime(double now) {
    if (!burningFuel) {
        return;
    }
    const double b = BurningTimePerFuel();
    if (!fuel || fuel->count <= 0 || !heatSourceData || !Matches(*heatSourceData, *fuel) ||
        !(b > 0.0)) {
        fuel.reset();
        burningFuel = false;
        SetSmelting(false, now);
        return;
    }
    // Periods that ended while smelting went on; after a stop only the item
    // then burning is used up, and nothing more.
    const double smeltingUntil =
        smelting ? now : std::max(lastBurningTimeChecked, smeltingStoppedAt.value_or(0.0));
    int64_t burnt =
        std::min<int64_t>(PeriodsEnded(smeltingUntil - lastBurningTimeChecked, b), fuel->count);
    if (!smelting && burnt < fuel->count &&
        now - lastBurningTimeChecked > static_cast<double>(burnt + 1) * b) {
        burnt++;
        burningFuel = false;
    }
    fuel->count -= static_cast<int32_t>(burnt);
    lastBurningTimeChecked += static_cast<double>(burnt) * b;
    if (fuel->count <= 0) {
        fuel.reset();
        burningFuel = false;
        SetSmelting(false, now);
    }
}

void FurnaceData::SetBlockVisuals() {
    const BlockType wanted = smelting ? BlockType::FurnaceLit : BlockType::Furnace;
    if (wanted != lookWanted) {
        lookWanted = wanted;
        lookWritten = false;
    }
}

}  // namespace Delvemark
