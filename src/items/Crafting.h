#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "items/CraftingRecipe.h"
#include "items/InventoryType.h"
#include "items/ItemData.h"

namespace Delvemark {

class CraftingDatabase;
class ItemDatabase;

// The crafting grid: nine cells that each refer to a stack of the player's
// inventories (one stack may feed several cells), the recipe they match and
// its output. Nothing is taken from the stacks until the output is taken.
// Main thread only; the grid is not saved.
class Crafting {
public:
    static Crafting* Instance;
    static constexpr size_t CellCount = CraftingRecipe::CellCount;
    // The cells of the reduced (2 x 2) grid; the others are remove-only there.
    static constexpr std::array<int32_t, 4> ReducedGridCells = {4, 5, 7, 8};

    // A cell's stack, by its address and who it was when it was put there:
    // a stack that left the address, or was replaced there, is not used.
    struct GridReference {
        StackAddress source;
        uint64_t stackId = 0;
    };

    Crafting(ItemDatabase& items, CraftingDatabase& recipes);
    ~Crafting();
    Crafting(const Crafting&) = delete;
    Crafting& operator=(const Crafting&) = delete;

    std::array<std::optional<GridReference>, CellCount> craftingGridData;
    // The output shown (count outputCount of the current recipe).
    std::optional<ItemData> craftingOutputData;
    int32_t maxCraftCount = 0;
    int32_t amountToCraft = 1;
    int32_t currentAmountToCraft = 1;
    std::array<bool, CellCount> removeOnly{};
    // Told whenever a cell, the output or the count changed.
    std::vector<std::function<void()>> listeners;

    // Opens the grid empty; the reduced grid makes the outer cells remove-only.
    void Show(bool fullGrid);
    void Hide();
    bool FullGrid() const { return fullGrid; }

    // A stack of the inventories put into a cell. Refused for a remove-only
    // cell, a place without a stack, or when the stack has fewer items than
    // the cells that would then refer to it. Matches the recipes again.
    bool PlaceInGrid(int32_t cell, const StackAddress& source);
    // The cell forgets its stack; matches the recipes again.
    void RemoveFromGrid(int32_t cell);
    // After a cell changed (-1: after the grid lost an item or crafted):
    // the first recipe that matches becomes current, with its output.
    void ItemDropped(int32_t gridIndex);
    void ClearGrid();
    bool IsGridEmpty() const;

    // The stack a cell refers to, when it is still where and who it was.
    const ItemData* CellStack(int32_t cell) const;
    // How many cells draw on the same stack as cell index (itself included).
    int32_t DuplicateCount(int32_t index) const;
    void CalculateMaxCraftCount();
    const CraftingRecipe* CurrentRecipe() const;

    // Crafts once: checks again that the recipe matches and that every
    // stack still holds an item for each cell drawing on it, then takes one
    // item per ingredient cell; a stack left without items is deleted.
    // False (nothing taken) when the check fails.
    bool CraftItem();
    // Crafts once and puts the output into the inventories (quick bar
    // first); the address of the stack that took it, none when nothing was
    // crafted.
    StackAddress TakeOutput();

private:
    std::array<CraftingCell, CellCount> Cells() const;
    void ShowRecipe(int32_t recipe);
    void Notify();

    ItemDatabase& items;
    CraftingDatabase& recipes;
    int32_t currentRecipe = -1;
    bool fullGrid = true;
};

}  // namespace Delvemark
