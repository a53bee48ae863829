#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Delvemark::StructureBuilding {

// The kinds of ready-made building; each kind's template resource is named after it.
enum class Structures : int32_t {
    None = 0,
    SpiralSteps = 1,
    WeirdHut = 2,
    StoneWallSection = 3,
    VillageHouse = 4,
    Last = 5,
};

constexpr int32_t StructuresCount = 5;  // None ... VillageHouse

// "SpiralSteps" and so on; "Unknown" outside None ... Last.
const char* StructureName(Structures structure);
// The kind of a name, for the template compiler; None and Last are not templates.
std::optional<Structures> StructureFromName(std::string_view name);

}  // namespace Delvemark::StructureBuilding
