/*
 * Runs the crafting grid, whose cells refer to inventory stacks instead of holding items.
 * PlaceInGrid and RemoveFromGrid change a reference and call ItemDropped, which matches the cells
 * against the recipes, sets the current recipe, output and craft count, and tells the listeners.
 * Matching and counting reach a stack through CellStack, so one that has left its address drops
 * out by itself. TakeOutput calls CraftItem, which checks the recipe and the stack counts again
 * before it removes ingredients, and then adds the output to the inventories.
 */
#include "items/Crafting.h"

#include <algorithm>
#include <map>

#include "items/CraftingDatabase.h"
#include "items/ItemDatabase.h"

namespace Delvemark {

using ItemStates = CraftingRecipe::ItemStates;

Crafting* Crafting::Instance = nullptr;

Crafting::Crafting(ItemDatabase& items, CraftingDatabase& recipes)
    : items(items), recipes(recipes) {
    Instance = this;
}

Crafting::~Crafting() {
    // A later Crafting may have taken over the pointer; clearing it then would hide that one.
    if (Instance == this) {
        Instance = nullptr;
    }
}

void Crafting::Show(bool full) {
    fullGrid = full;
    ClearGrid();
    // For the reduced grid every cell is closed and the listed ones reopened, which leaves 0, 1,
    // 2, 3 and 6 remove-only; for the full grid the loop changes nothing.
    removeOnly.fill(!full);
    for (const int32_t cell : ReducedGridCells) {
        removeOnly[static_cast<size_t>(cell)] = false;
    }
    // ClearGrid has already run the listeners, but with the old remove-only flags.
    Notify();
}

void Crafting::Hide() {
    ClearGrid();
}

bool Crafting::PlaceInGrid(int32_t cell, const StackAddress& source) {
    if (cell < 0 || static_cast<size_t>(cell) >= CellCount ||
        removeOnly[static_cast<size_t>(cell)]) {
        return false;
    }
    const ItemData* stack = items.Stack(source);
    if (stack == nullptr) {
        return false;
    }
    auto& reference = craftingGridData[static_cast<size_t>(cell)];
    const std::optional<GridReference> previous = reference;
    // Written before the test so that DuplicateCount includes this cell: a stack of 2 that already
    // feeds two cells now counts 3, and as 2 < 3 the earlier reference is put back.
    reference = GridReference{source, stack->stackId};
    if (stack->count < DuplicateCount(cell)) {
        reference = previous;
        return false;
    }
    ItemDropped(cell);
    return true;
}

void Crafting::RemoveFromGrid(int32_t cell) {
    if (cell < 0 || static_cast<size_t>(cell) >= CellCount) {
        return;
    }
    craftingGridData[static_cast<size_t>(cell)].reset();
    ItemDropped(-1);
}

void Crafting::ItemDropped(int32_t /*gridIndex*/) {
    const int32_t match = recipes.FindMatch(Cells());
    if (match >= 0) {
        ShowRecipe(match);
    } else {
        currentRecipe = -1;
        craftingOutputData.reset();
        maxCraftCount = 0;
    }
    Notify();
}

void Crafting::ShowRecipe(int32_t recipe) {
    const CraftingRecipe& shown = recipes.recipies[static_cast<size_t>(recipe)];
    ItemData output(items.Definition(shown.output), shown.outputSubType, shown.outputCount);
    craftingOutputData = std::move(output);
    currentRecipe = recipe;
    amountToCraft = 1;
    CalculateMaxCraftCount();
}

void Crafting::ClearGrid() {
    for (auto& reference : craftingGridData) {
        reference.reset();
    }
    craftingOutputData.reset();
    currentRecipe = -1;
    CalculateMaxCraftCount();
    Notify();
}

bool Crafting::IsGridEmpty() const {
    return std::none_of(craftingGridData.begin(), craftingGridData.end(),
                        [](const auto& reference) { return reference.has_value(); });
}

const ItemData* Crafting::CellStack(int32_t cell) const {
    if (cell < 0 || static_cast<size_t>(cell) >= CellCount) {
        return nullptr;
    }
    const auto& reference = craftingGridData[static_cast<size_t>(cell)];
    if (!reference) {
        return nullptr;
    }
    const ItemData* stack = items.Stack(reference->source);
    return stack != nullptr && stack->stackId == reference->stackId ? stack : nullptr;
}

int32_t Crafting::DuplicateCount(int32_t index) const {
    const ItemData* stack = CellStack(index);
    if (stack == nullptr) {
        return 0;
    }
    int32_t duplicates = 0;
    for (size_t cell = 0; cell < CellCount; cell++) {
        const ItemData* other = CellStack(static_cast<int32_t>(cell));
        if (other != nullptr && other->count >= 1 && other == stack) {
            duplicates++;
        }
    }
    return duplicates;
}

void Crafting::CalculateMaxCraftCount() {
    // -1 means that no stack was seen yet; an empty grid keeps it and ends at 0. The scarcest
    // stack sets the limit: 7 items behind two cells give 7 / 2 = 3 crafts, 2 items behind one
    // cell give 2, so the result is 2.
    int32_t smallest = -1;
    for (size_t cell = 0; cell < CellCount; cell++) {
        const ItemData* stack = CellStack(static_cast<int32_t>(cell));
        if (stack == nullptr || stack->count < 1) {
            continue;
        }
        const int32_t duplicates = DuplicateCount(static_cast<int32_t>(cell));
        const int32_t times = duplicates > 0 ? stack->count / duplicates : 0;
        smallest = smallest < 0 ? times : std::min(smallest, times);
    }
    maxCraftCount = std::max(smallest, 0);
}

const CraftingRecipe* Crafting::CurrentRecipe() const {
    if (currentRecipe < 0 || static_cast<size_t>(currentRecipe) >= recipes.recipies.size()) {
        return nullptr;
    }
    return &recipes.recipies[static_cast<size_t>(currentRecipe)];
}

bool Crafting::CraftItem() {
    const CraftingRecipe* recipe = CurrentRecipe();
    const auto cells = Cells();
    if (recipe == nullptr || !recipe->CheckIfCanCraft(cells)) {
        ItemDropped(-1);
        return false;
    }
    // Items wanted from each stack, by the stack itself: a stack behind two
    // cells gives two, and must still have them.
    std::map<const ItemData*, int32_t> wanted;
    for (size_t cell = 0; cell < CellCount; cell++) {
        if (recipe->itemStates[cell] == ItemStates::Empty) {
            continue;
        }
        const ItemData* stack = cells[cell].stack;
        // A rule that takes any item passes the recipe check on an occupied cell alone, so the
        // stack may still be gone.
        if (stack == nullptr) {
            ItemDropped(-1);
            return false;
        }
        wanted[stack]++;
    }
    for (const auto& [stack, count] : wanted) {
        if (stack->count < count) {
            ItemDropped(-1);
            return false;
        }
    }
    // Addresses and counts are collected before anything is removed, because a removal can delete
    // a stack and leave its pointer in cells and wanted stale. Erasing from wanted means a stack
    // behind several cells is taken from once, for its full count.
    std::vector<std::pair<StackAddress, int32_t>> takes;
    for (size_t cell = 0; cell < CellCount; cell++) {
        const ItemData* stack = cells[cell].stack;
        const auto found = stack != nullptr ? wanted.find(stack) : wanted.end();
        if (found != wanted.end()) {
            takes.emplace_back(craftingGridData[cell]->source, found->second);
            wanted.erase(found);
        }
    }
    for (const auto& [address, count] : takes) {
        items.RemoveItems(address, count);
    }
    for (size_t cell = 0; cell < CellCount; cell++) {
        const int32_t index = static_cast<int32_t>(cell);
        // Counts are taken afresh for each cell, so only as many references go as needed: 3 items
        // behind two cells leave 1 after a craft, the first cell is cleared (1 < 2) and the second
        // stays (1 < 1 is false).
        const ItemData* stack = CellStack(index);
        if (craftingGridData[cell] &&
            (stack == nullptr || stack->count <= 0 || stack->count < DuplicateCount(index))) {
            craftingGridData[cell].reset();
        }
    }
    ItemDropped(-1);
    return true;
}

StackAddress Crafting::TakeOutput() {
    const CraftingRecipe* recipe = CurrentRecipe();
    if (recipe == nullptr) {
        return {};
    }
    // Copied before crafting, as CraftItem matches the grid again and the current recipe may then
    // be another or none.
    const auto output = recipe->output;
    const auto subType = recipe->outputSubType;
    const int32_t count = recipe->outputCount;
    if (!CraftItem()) {
        return {};
    }
    return items.AddItem(InventoryType::None, output, subType, count, false);
}

std::array<CraftingCell, Crafting::CellCount> Crafting::Cells() const {
    std::array<CraftingCell, CellCount> cells{};
    for (size_t cell = 0; cell < CellCount; cell++) {
        cells[cell].occupied = craftingGridData[cell].has_value();
        cells[cell].stack = CellStack(static_cast<int32_t>(cell));
    }
    return cells;
}

void Crafting::Notify() {
    for (const auto& listener : listeners) {
        listener();
    }
}

}  // namespace Delvemark
