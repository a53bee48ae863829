/*
 * Lists what a furnace can smelt and what it can burn, and loads both tables into a furnace
 * manager. A block is given as the Block item plus its block type, while other items leave the
 * block as Uncalculated. A fuel can also stand for a whole group, as the Wood row does with no
 * item. One coal burns for 80 seconds, as long as eight smelts of 10 seconds.
 */
#include "content/SmeltingCatalogue.h"

namespace Delvemark::Content {

namespace {

using Enums::ItemGroups;
using Enums::ItemType;
using B = BlockType;
using G = ItemGroups;
using T = ItemType;

// clang-format off
// input group, input item, its block, output item, its block, seconds, count
constexpr SmeltingData smeltingRows[] = {
    {G::None, T::Block, T::IronBar, B::Iron,      B::Uncalculated, 10.0f, 1},
    {G::None, T::Block, T::GoldBar, B::Gold,      B::Uncalculated, 10.0f, 1},
    {G::None, T::Block, T::Block,   B::Stone,     B::StoneTiles,   10.0f, 1},
    {G::None, T::Block, T::Block,   B::StoneBrick, B::StoneBrickCracked, 10.0f, 1},
    {G::None, T::Block, T::Coal,    B::OakWood,   B::Uncalculated, 10.0f, 1},
    {G::None, T::Block, T::Coal,    B::YewWood,   B::Uncalculated, 10.0f, 1},
    {G::None, T::Block, T::Coal,    B::LogSpruce, B::Uncalculated, 10.0f, 1},
    {G::None, T::Block, T::Block,   B::Sand,      B::Ice,          10.0f, 1},
};

// group, item, block, efficiency, seconds one item burns
constexpr HeatSourceData fuelRows[] = {
    {G::None, T::Coal,     B::Uncalculated, 1.0f, 80.0f},
    {G::None, T::Block,    B::WoodenSteps,  1.0f, 15.0f},
    {G::None, T::OakStick, B::Uncalculated, 1.0f, 5.0f},
    {G::Wood, T::None,     B::Uncalculated, 1.0f, 15.0f},
};
// clang-format on

}  // namespace

// Clears both lists before adding, so filling the same manager again does not double its recipes
// or fuels.
void FillFurnaceManager(FurnaceManager& furnaces) {
    furnaces.smeltingData.clear();
    furnaces.heatSourceData.clear();
    for (const SmeltingData& row : smeltingRows) {
        furnaces.AddSmeltingData(row);
    }
    for (const HeatSourceData& row : fuelRows) {
        furnaces.AddHeatSource(row);
    }
}

}  // namespace Delvemark::Content
