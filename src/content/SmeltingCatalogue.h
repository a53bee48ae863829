#pragma once

#include "items/FurnaceManager.h"

namespace Delvemark::Content {

// The smelting recipes and the fuels, checked as they are added.
void FillFurnaceManager(FurnaceManager& furnaces);

}  // namespace Delvemark::Content
