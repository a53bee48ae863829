#pragma once

#include "items/InventoryType.h"

namespace Delvemark {

struct ItemData;

// The stack at any address: the inventories, the open chest, the current
// furnace, the crafting grid and its output. None for an empty place.
// Screens and the harness resolve every stack through this on each use.
const ItemData* FindStack(const StackAddress& address);

}  // namespace Delvemark
