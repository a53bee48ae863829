/*
 * Turns an inventory place into fixed text; the views point at string literals, so callers may
 * keep them.
 */
#include "items/InventoryType.h"

namespace Delvemark {

std::string_view InventoryTypeName(InventoryType type) {
    // There is no default case, so compilers can warn when a new enumerator lacks a name; unlisted
    // values fall through to the last return.
    switch (type) {
        case InventoryType::Main:
            return "Main";
        case InventoryType::QuickBar:
            return "QuickBar";
        case InventoryType::FurnaceFuel:
            return "FurnaceFuel";
        case InventoryType::FurnaceInput:
            return "FurnaceInput";
        case InventoryType::FurnaceOutput:
            return "FurnaceOutput";
        case InventoryType::CraftingGrid:
            return "CraftingGrid";
        case InventoryType::CraftingOutput:
            return "CraftingOutput";
        case InventoryType::Chest:
            return "Chest";
        case InventoryType::None:
            return "None";
    }
    return "Unknown";
}

}  // namespace Delvemark
