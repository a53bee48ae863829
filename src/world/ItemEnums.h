#pragma once

#include <cstdint>

// Item kinds and groups. They live this low because block definitions name the
// items a block drops and the group a block belongs to as an inventory item.
namespace Delvemark::Enums {

enum class ItemType : int32_t {
    None = 0,
    StoneAxe = 1,
    StoneSpade = 2,
    StoneSword = 3,
    OakStick = 4,
    Block = 5,
    StonePickaxe = 6,
    Coal = 7,
    IronBar = 8,
    GoldBar = 9,
    Bucket = 10,
    BucketOfWater = 11,
    IronPickaxe = 12,
    IronAxe = 13,
    IronSpade = 14,
    Sheers = 15,
    IronHoe = 16,
    StoneHoe = 17,
    IronSword = 18,
    WheatSeeds = 19,
    Wheat = 20,
    Vines = 21,
    Hamburger = 22,
    Banana = 23,
    Apple = 24,
    Orange = 25,
    Steak = 26,
    Watermelon = 27,
    CaptureOrb = 28,
    Last = 29,
};

enum class ItemGroups : int32_t {
    None = 0,
    ChestPieces = 1,
    Helmets = 2,
    Axes = 3,
    Spades = 4,
    Swords = 5,
    Sticks = 6,
    Stones = 7,
    Water = 8,
    BasicBlocks = 9,
    Wood = 10,
    Pickaxes = 11,
    Buckets = 12,
    Hoes = 13,
    Seeds = 14,
    Food = 15,
    RawFood = 16,
    Last = 17,
};

enum class SuperGroups : int32_t {
    None = 0,
    Armour = 1,
    Tools = 2,
    Weapons = 3,
    Materials = 4,
    Blocks = 5,
    Food = 6,
    Last = 7,
};

}  // namespace Delvemark::Enums
