#pragma once

#include <cstdint>

namespace Delvemark {

// The slices of the block texture array. A block definition's `texture`
// entries and a model's third UV component name one of these; the order is
// the order of the slices in the array, so append new layers at the end of a
// group only when nothing saved depends on the numbers (nothing does: layers
// are never written to disk).
enum class TextureLayer : int32_t {
    Stone = 0,
    Dirt,
    GrassTop,
    GrassSide,
    Sand,
    Water,
    Ice,
    StoneTiles,
    CraftingBenchTop,
    CraftingBenchSide,
    CraftingBenchFront,
    OakSapling,
    OakLeaves,
    OakWoodSide,
    OakWoodTop,
    TilledDirtTop,
    WheatSeeds,
    Wheat,
    YewWoodSide,
    YewWoodTop,
    FurnaceFront,
    FurnaceFrontLit,
    FurnaceSide,
    FurnaceTop,
    OakChestFront,
    OakChestSide,
    OakChestTop,
    StoneChestFront,
    StoneChestSide,
    StoneChestTop,
    SavanaDecoration,
    SavanaGrassTop,
    SavanaGrassSide,
    WoodenDoorLower,
    WoodenDoorUpper,
    Snow,
    SnowSide,
    Bedrock,
    Gravel,
    Lava,
    CoalOre,
    GoldOre,
    DiamondOre,
    IronOre,
    GrassDecoration,
    OakPlanks,
    Poppy,
    ThickerGrassDecoration,
    WoodenLadder,
    AlternateGrassDecoration,
    StoneDoorLower,
    StoneDoorUpper,
    OakWoodVines,
    DryDirt,
    Torch,
    Tulip,
    Rails,
    CurvedRails,
    PumpkinTop,
    PumpkinSide,
    PumpkinFace,
    // The wool colours follow the order of their block types.
    WoolColorBlack,
    WoolColorBlue,
    WoolColorBrown,
    WoolColorCyan,
    WoolColorGray,
    WoolColorGreen,
    WoolColorLightBlue,
    WoolColorLime,
    WoolColorMagenta,
    WoolColorOrange,
    WoolColorPink,
    WoolColorPurple,
    WoolColorRed,
    WoolColorSilver,
    WoolColorWhite,
    WoolColorYellow,
    TntTop,
    TntSide,
    TntBottom,
    StoneSlabTop,
    StoneSlabSide,
    StoneBrick,
    StoneBrickCarved,
    StoneBrickCracked,
    StoneBrickMossy,
    CactusTop,
    CactusSide,
    LeavesSpruce,
    LogSpruceSide,
    LogSpruceTop,
    Deadbush,
    Reed,
    Cobblestone,
    Count
};

constexpr int32_t TextureLayerCount = static_cast<int32_t>(TextureLayer::Count);

constexpr int32_t LayerNumber(TextureLayer layer) {
    return static_cast<int32_t>(layer);
}

// Every layer is a square of this many pixels.
constexpr int32_t BlockTextureSize = 16;

}  // namespace Delvemark
