#pragma once

#include <optional>
#include <string_view>

#include "world/BlockType.h"
#include "world/ItemEnums.h"

namespace Delvemark {

// The enumerators' names, as recipe text, the harness and log lines write
// them; "Unknown" outside the enumerations.
std::string_view ItemTypeName(Enums::ItemType type);
std::string_view ItemGroupName(Enums::ItemGroups group);
// The value of a name; none for a name the enumeration does not have (Last
// included, which only counts the values).
std::optional<Enums::ItemType> ParseItemType(std::string_view name);
std::optional<Enums::ItemGroups> ParseItemGroup(std::string_view name);
std::optional<BlockType> ParseBlockType(std::string_view name);

}  // namespace Delvemark
