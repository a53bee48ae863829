/*
 * Fills the food table and the buff list from values written in the code. Foods name their buffs
 * by type, while the strength and duration of a buff are held once, in the buff manager's list.
 */
#include "content/FoodCatalogue.h"

#include "gameplay/BuffManager.h"
#include "gameplay/FoodManager.h"
#include "world/ItemEnums.h"

namespace Delvemark::Content {

namespace {

using Enums::ItemType;

// One line of the food table below.
struct FoodRow {
    ItemType item;
    FoodType type;
    float fills;         // fullness points
    float graceSeconds;  // fullness cannot drop for this long
    std::vector<BuffType> buffs;
};

}  // namespace

// Both tables are replaced as a whole, so calling this again starts afresh. The food table has a
// slot for each item number below ItemType::Last, and items without a row keep a default Food.
void ConfigureFood(FoodManager& food, BuffManager& buffs) {
    // clang-format off
    const FoodRow rows[] = {
        {ItemType::Apple,      FoodType::Fruits, 4.0f, 10.0f, {}},
        {ItemType::Banana,     FoodType::Fruits, 4.0f, 10.0f, {BuffType::BaseSuperJump}},
        {ItemType::Orange,     FoodType::Fruits, 4.0f, 10.0f, {}},
        {ItemType::Watermelon, FoodType::Fruits, 3.0f,  5.0f, {BuffType::MinorWaterBreathing}},
        {ItemType::Steak,      FoodType::Meat,   8.0f, 30.0f, {BuffType::DoubleStrength}},
        {ItemType::Hamburger,  FoodType::Meat,  10.0f, 45.0f, {}},
    };
    // clang-format on
    food.foodBaseValues.assign(static_cast<size_t>(ItemType::Last), Food());
    // The item's number is the index, so the order of the rows does not matter.
    for (const FoodRow& row : rows) {
        food.foodBaseValues[static_cast<size_t>(row.item)] =
            Food(row.type, row.fills, row.graceSeconds, row.buffs);
    }
    buffs.buffBaseValues = {
        Buff(BuffGroup::UnderwaterBreathingBuffs, "Minor Water Breathing",
             "Breath lasts twice as long", 2.0f, 60.0f),
        Buff(BuffGroup::StrengthBuffs, "Double Strength", "Blocks break twice as fast", 2.0f,
             30.0f),
        Buff(BuffGroup::JumpBuffs, "Super Jump", "Jumps reach half as high again", 1.5f, 20.0f),
    };
}

}  // namespace Delvemark::Content
