#pragma once

#include <cstdint>
#include <string_view>

namespace Delvemark {

// Where a stack (or the icon showing it) lives. The screens' drag-and-drop
// icons carry the same values.
enum class InventoryType : int32_t {
    Main = 0,
    QuickBar = 1,
    FurnaceFuel = 2,
    FurnaceInput = 3,
    FurnaceOutput = 4,
    CraftingGrid = 5,
    CraftingOutput = 6,
    Chest = 7,
    None = 8,
};

// The enumerator's name, for log lines; "Unknown" outside the list.
std::string_view InventoryTypeName(InventoryType type);

// The one address of a stack: the place it lives in and its cell there. Main
// and QuickBar index the player's inventories, Chest the open chest's slots,
// CraftingGrid the nine cells; the furnace places and CraftingOutput have a
// single cell (index 0) of the current furnace or the crafting grid. Screens
// and the harness reach every stack through its address and never keep one.
struct StackAddress {
    InventoryType type = InventoryType::None;
    int32_t index = -1;

    friend bool operator==(const StackAddress&, const StackAddress&) = default;
};

}  // namespace Delvemark
