/*
 * Turns item types, item groups and block types into names and back. Item types and groups each
 * have a table whose positions are the enumerator values, and both directions read that same
 * table, so a name taken from it parses back to its value. Block types have no table here:
 * ParseBlockType asks BlockTypeName for one type after another instead.
 */
#include "items/ItemNames.h"

#include <array>

namespace Delvemark {

namespace {

// The order must follow the enumeration: a name left out in the middle shifts all later ones. Too
// many names fail to compile, too few leave empty ones at the end.
constexpr std::array<std::string_view, static_cast<size_t>(Enums::ItemType::Last)> itemTypeNames = {
    "None",         "StoneAxe",   "StoneSpade", "StoneSword", "OakStick",   "Block",
    "StonePickaxe", "Coal",       "IronBar",    "GoldBar",    "Bucket",     "BucketOfWater",
    "IronPickaxe",  "IronAxe",    "IronSpade",  "Sheers",     "IronHoe",    "StoneHoe",
    "IronSword",    "WheatSeeds", "Wheat",      "Vines",      "Hamburger",  "Banana",
    "Apple",        "Orange",     "Steak",      "Watermelon", "CaptureOrb",
};

constexpr std::array<std::string_view, static_cast<size_t>(Enums::ItemGroups::Last)>
    itemGroupNames = {
        "None",    "ChestPieces", "Helmets", "Axes",        "Spades",  "Swords",
        "Sticks",  "Stones",      "Water",   "BasicBlocks", "Wood",    "Pickaxes",
        "Buckets", "Hoes",        "Seeds",   "Food",        "RawFood",
};

template <class Enum, size_t N>
std::string_view NameIn(const std::array<std::string_view, N>& names, Enum value) {
    const auto index = static_cast<int32_t>(value);
    // Last equals N, so it gives "Unknown" just as a negative value does.
    return index >= 0 && static_cast<size_t>(index) < N ? names[static_cast<size_t>(index)]
                                                        : "Unknown";
}

template <class Enum, size_t N>
std::optional<Enum> ValueIn(const std::array<std::string_view, N>& names, std::string_view name) {
    for (size_t i = 0; i < N; i++) {
        if (names[i] == name) {
            return static_cast<Enum>(i);
        }
    }
    return std::nullopt;
}

}  // namespace

std::string_view ItemTypeName(Enums::ItemType type) {
    return NameIn(itemTypeNames, type);
}

std::string_view ItemGroupName(Enums::ItemGroups group) {
    return NameIn(itemGroupNames, group);
}

std::optional<Enums::ItemType> ParseItemType(std::string_view name) {
    return ValueIn<Enums::ItemType>(itemTypeNames, name);
}

std::optional<Enums::ItemGroups> ParseItemGroup(std::string_view name) {
    return ValueIn<Enums::ItemGroups>(itemGroupNames, name);
}

std::optional<BlockType> ParseBlockType(std::string_view name) {
    // LastRealBlockType itself is still tried; types above it are not found by name.
    for (int32_t type = 0; type <= LastRealBlockType; type++) {
        if (BlockTypeName(static_cast<BlockType>(type)) == name) {
            return static_cast<BlockType>(type);
        }
    }
    return std::nullopt;
}

}  // namespace Delvemark
