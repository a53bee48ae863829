#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "generation/Structures.h"

namespace Delvemark::StructureBuilding {

constexpr int32_t StructuresCount =
    static_cast<int32_t>(Structures::Last);  // None ... VillageHouse

// "SpiralSteps" and so on; "Unknown" outside None ... Last.
const char* StructureName(Structures structure);
// The kind a template is named after, for the template compiler; None and Last are no templates.
std::optional<Structures> StructureFromName(std::string_view name);

}  // namespace Delvemark::StructureBuilding
