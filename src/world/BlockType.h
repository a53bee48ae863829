#pragma once

#include <cstdint>

namespace Delvemark {

// The kind of block in a cell. 0 and 1 are the empty types; LastRealBlockType is the last real one.
enum class BlockType : int32_t {
    Uncalculated = 0,
    Air = 1,
    CheckNeighbour = 2,
    PlayerPlacedWater = 3,
    Dirt = 4,
    Grass = 5,
    Stone = 6,
    Ice = 7,
    Sand = 8,
    Water = 9,
    StoneTiles = 10,
    CraftingBench = 11,
    OakSapling = 12,
    OakLeaves = 13,
    OakWood = 14,
    TilledDirt = 15,
    WheatSeeds = 16,
    YewWood = 17,
    Wheat = 18,
    Furnace = 19,
    OakChest = 20,
    StoneChest = 21,
    FurnaceLit = 22,
    SavanaDecoration = 23,
    SavanaGrass = 24,
    WoodenDoor = 25,
    Snow = 26,
    Bedrock = 27,
    Gravel = 28,
    Lava = 29,
    Coal = 30,
    Gold = 31,
    Diamond = 32,
    Iron = 33,
    GrassDecoration = 34,
    StoneSteps = 35,
    FencePost = 36,
    FenceRailing = 37,
    WoodenSteps = 38,
    CornerSteps = 39,
    Poppy = 40,
    OpenedOakChest = 41,
    OpenedStoneChest = 42,
    ThickerGrassDecoration = 43,
    WoodenLadder = 44,
    AlternateGrassDecoration = 45,
    StoneDoor = 46,
    OakWoodVines = 47,
    DryDirt = 48,
    Torch = 49,
    Tulip = 50,
    Rails = 51,
    CurvedRails = 52,
    Pumpkin = 53,
    WoolColorBlack = 54,
    WoolColorBlue = 55,
    WoolColorBrown = 56,
    WoolColorCyan = 57,
    WoolColorGray = 58,
    WoolColorGreen = 59,
    WoolColorLightBlue = 60,
    WoolColorLime = 61,
    WoolColorMagenta = 62,
    WoolColorOrange = 63,
    WoolColorPink = 64,
    WoolColorPurple = 65,
    WoolColorRed = 66,
    WoolColorSilver = 67,
    WoolColorWhite = 68,
    WoolColorYellow = 69,
    Tnt = 70,
    StoneSlab = 71,
    StoneBrick = 72,
    StoneBrickCarved = 73,
    StoneBrickCracked = 74,
    StoneBrickMossy = 75,
    Cactus = 76,
    LeavesSpruce = 77,
    LogSpruce = 78,
    Deadbush = 79,
    Reed = 80,
    Last = 81,
};

// The last type a cell may hold; Last only counts the types.
constexpr int32_t LastRealBlockType = static_cast<int32_t>(BlockType::Reed);
constexpr int32_t BlockTypeCount = LastRealBlockType + 1;  // real types 0...Reed

constexpr bool IsRealBlockType(int32_t type) {
    return type >= 0 && type <= LastRealBlockType;
}

// Uncalculated and Air: the cells that ground searches, placing and the
// dry-land search see as empty. Generation leaves the air above the ground
// Uncalculated, so the two must be treated alike there.
constexpr bool IsEmptyBlockType(BlockType type) {
    return static_cast<int32_t>(type) <= static_cast<int32_t>(BlockType::Air);
}

// Name of a type as the catalogue writes it; "Unknown" outside 0...81.
const char* BlockTypeName(BlockType type);

}  // namespace Delvemark
