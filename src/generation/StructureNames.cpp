/*
 * Converts between structure kinds and their names through one table indexed by the enum's value.
 */
#include "generation/StructureNames.h"

#include <array>

namespace Delvemark::StructureBuilding {

namespace {
// The order must match the Structures values; a kind added in the middle shifts every name after
// it.
constexpr std::array<const char*, 6> Names = {
    "None", "SpiralSteps", "WeirdHut", "StoneWallSection", "VillageHouse", "Last"};
}

const char* StructureName(Structures structure) {
    const auto value = static_cast<int32_t>(structure);
    // Checked before the cast to size_t, which would turn a negative value into a huge index.
    if (value < 0 || value > static_cast<int32_t>(Structures::Last)) {
        return "Unknown";
    }
    return Names[static_cast<size_t>(value)];
}

std::optional<Structures> StructureFromName(std::string_view name) {
    for (int32_t value = 1; value < StructuresCount; value++) {
        if (name == Names[static_cast<size_t>(value)]) {
            return static_cast<Structures>(value);
        }
    }
    return std::nullopt;
}

}  // namespace Delvemark::StructureBuilding
