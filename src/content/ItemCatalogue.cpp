/*
 * Holds the item, group and super-group tables as compile-time constants and copies them into an
 * item database. Items and descriptions are appended in table order, while a group's super-group
 * is stored under the group's enum value. The order of the rows therefore matters as much as their
 * content, and the size checks on the tables do not cover it.
 */
#include "content/ItemCatalogue.h"

#include <string_view>

namespace Delvemark::Content {

namespace {

using Enums::ItemGroups;
using Enums::ItemType;
using Enums::SuperGroups;

// One line of the item table, copied field by field into an ItemData. A new ItemType needs a row
// here at the same position as its enum value, so that its place in the item list equals that
// value. The check below the table catches a missing or surplus row, but not two rows that have
// changed places.
struct ItemRow {
    ItemType type;
    std::string_view name;
    ItemGroups group;
    int32_t maxStackCount;
    std::string_view tooltip;
};

using T = ItemType;
using G = ItemGroups;

// Tools, buckets and weapons do not stack; everything else stacks to 64.
// A block item's name and group come from its block type, not from this row.
// clang-format off
constexpr ItemRow itemRows[] = {
    {T::None,          "",                 G::None,        0,  ""},
    {T::StoneAxe,      "Stone Axe",        G::Axes,        1,  "Chops wood faster than a bare hand"},
    {T::StoneSpade,    "Stone Spade",      G::Spades,      1,  "Digs dirt, sand and gravel faster"},
    {T::StoneSword,    "Stone Sword",      G::Swords,      1,  "Hits animals harder"},
    {T::OakStick,      "Oak Stick",        G::Sticks,      64, "The handle of every tool"},
    {T::Block,         "Block",            G::BasicBlocks, 64, "A block to place"},
    {T::StonePickaxe,  "Stone Pickaxe",    G::Pickaxes,    1,  "Mines stone and ores"},
    {T::Coal,          "Coal",             G::Stones,      64, "Burns long in a furnace"},
    {T::IronBar,       "Iron Bar",         G::Stones,      64, "Smelted from iron ore"},
    {T::GoldBar,       "Gold Bar",         G::Stones,      64, "Smelted from gold ore"},
    {T::Bucket,        "Bucket",           G::Buckets,     1,  "Scoops up water"},
    {T::BucketOfWater, "Bucket Of Water",  G::Buckets,     1,  "Pours water where it is placed"},
    {T::IronPickaxe,   "Iron Pickaxe",     G::Pickaxes,    1,  "Mines stone and ores quickly"},
    {T::IronAxe,       "Iron Axe",         G::Axes,        1,  "Chops wood quickly"},
    {T::IronSpade,     "Iron Spade",       G::Spades,      1,  "Digs dirt, sand and gravel quickly"},
    {T::Sheers,        "Sheers",           G::Hoes,        1,  "Cuts vines from trees"},
    {T::IronHoe,       "Iron Hoe",         G::Hoes,        1,  "Tills dirt for seeds"},
    {T::StoneHoe,      "Stone Hoe",        G::Hoes,        1,  "Tills dirt for seeds"},
    {T::IronSword,     "Iron Sword",       G::Swords,      1,  "Hits animals much harder"},
    {T::WheatSeeds,    "Wheat Seeds",      G::Seeds,       64, "Grows into wheat on tilled dirt"},
    {T::Wheat,         "Wheat",            G::RawFood,     64, "Baked into bread for hamburgers"},
    {T::Vines,         "Vines",            G::Seeds,       64, "Climbing plants cut from trees"},
    {T::Hamburger,     "Hamburger",        G::Food,        64, "A filling meal"},
    {T::Banana,        "Banana",           G::Food,        64, "A quick snack"},
    {T::Apple,         "Apple",            G::Food,        64, "Falls from oak leaves"},
    {T::Orange,        "Orange",           G::Food,        64, "A quick snack"},
    {T::Steak,         "Steak",            G::RawFood,     64, "Meat from an animal"},
    {T::Watermelon,    "Watermelon",       G::Food,        64, "A juicy slice"},
    {T::CaptureOrb,    "Capture Orb",      G::Swords,      16, "Thrown at an animal to catch it"},
};
// clang-format on
static_assert(std::size(itemRows) == static_cast<size_t>(ItemType::Last), "one row per item type");

// Gives a group its super-group and its description. Several groups can share one super-group:
// Axes, Spades, Pickaxes, Buckets and Hoes all belong to Tools.
struct GroupRow {
    ItemGroups group;
    SuperGroups superGroup;
    std::string_view description;
};

// clang-format off
constexpr GroupRow groupRows[] = {
    {G::None,        SuperGroups::None,      "All Items"},
    {G::ChestPieces, SuperGroups::Armour,    "Chest Pieces"},
    {G::Helmets,     SuperGroups::Armour,    "Helmets"},
    {G::Axes,        SuperGroups::Tools,     "Axes"},
    {G::Spades,      SuperGroups::Tools,     "Spades"},
    {G::Swords,      SuperGroups::Weapons,   "Swords"},
    {G::Sticks,      SuperGroups::Materials, "Sticks"},
    {G::Stones,      SuperGroups::Materials, "Stones"},
    {G::Water,       SuperGroups::Blocks,    "Water"},
    {G::BasicBlocks, SuperGroups::Blocks,    "Basic Blocks"},
    {G::Wood,        SuperGroups::Blocks,    "Wood"},
    {G::Pickaxes,    SuperGroups::Tools,     "Pickaxes"},
    {G::Buckets,     SuperGroups::Tools,     "Buckets"},
    {G::Hoes,        SuperGroups::Tools,     "Hoes"},
    {G::Seeds,       SuperGroups::Materials, "Seeds"},
    {G::Food,        SuperGroups::Food,      "Food"},
    {G::RawFood,     SuperGroups::Food,      "Raw Food"},
};
// clang-format on
static_assert(std::size(groupRows) == static_cast<size_t>(ItemGroups::Last),
              "one row per item group");

// These carry no key, so each text belongs to the SuperGroups value equal to its position: the
// first, "All Items", goes with value 0.
constexpr std::string_view superGroupDescriptions[] = {
    "All Items", "Armour", "Tools", "Weapons", "Materials", "Blocks", "Food",
};
// Compares counts only. A new super-group breaks the build until it gets a text, but a text in the
// wrong position still compiles.
static_assert(std::size(superGroupDescriptions) == static_cast<size_t>(SuperGroups::Last),
              "one description per super-group");

}  // namespace

// Replaces what the database held with the content of the tables, so a second call gives the same
// lists instead of doubling them.
void FillItemDatabase(ItemDatabase& database) {
    // The rows are appended below, so entries from an earlier fill have to go first.
    database.items.clear();
    for (const ItemRow& row : itemRows) {
        ItemData definition;
        definition.type = row.type;
        definition.name = row.name;
        definition.group = row.group;
        definition.maxStackCount = row.maxStackCount;
        definition.tooltip = row.tooltip;
        // The definition is built afresh for each row and not used after this, so it can be moved
        // into the list.
        database.items.push_back(std::move(definition));
    }
    database.groupDescriptions.clear();
    for (const GroupRow& row : groupRows) {
        // The super-group is written at the group's own value, whereas the description on the next
        // line lands at the row's position. Both describe the same group only while groupRows
        // follows the enum order. If the Axes and Spades rows changed places, each would keep its
        // super-group but their descriptions would be swapped.
        database.superGroups[static_cast<size_t>(row.group)] = row.superGroup;
        database.groupDescriptions.emplace_back(row.description);
    }
    // Assigning replaces the whole list, so this one needs no clearing beforehand.
    database.superGroupDescriptions.assign(std::begin(superGroupDescriptions),
                                           std::end(superGroupDescriptions));
    // The same figure as the stacking rows of the item table use, apart from the Capture Orb with
    // its 16. Change them together if the usual stack size is to change.
    database.baseMaxStackCount = 64;
    database.quickBarSize = 9;
    // A new world starts with empty hands: everything is found or made.
    database.startingInventory.clear();
    database.startingQuickbar.clear();
}

}  // namespace Delvemark::Content
