/*
 * Turns constant tables into the game's block data. One table holds a row per block type; three
 * smaller ones add drops, lights and attached objects to some of them. BuildBlockCatalogue first
 * makes a Block from every row and then lays the smaller tables over the result, finding each
 * block by using its type as an index, so the rows must stay in type order. BuildBlockSubTypes
 * reads the same rows into a parallel list, and FillBlockDatabase stores both next to the block
 * models. The tables are never changed, so repeated calls build equal catalogues.
 */
#include "content/BlockCatalogue.h"

#include <array>
#include <cstdint>

#include "content/AttachedObjects.h"
#include "content/BlockModels.h"
#include "content/BlockSounds.h"
#include "content/ChunkMaterialSlots.h"
#include "content/TextureLayers.h"

namespace Delvemark {

namespace {

using Enums::ItemGroups;
using Enums::ItemType;

// The texture layer of each face of a block. The order of the six numbers is the meaning, since
// MakeBlock copies them across as they stand.
struct Faces {
    std::array<int32_t, 6> layers;  // Top, Bottom, Right, Left, Front, Back
    // False when one texture covers all six faces, true when the helper was given separate ones.
    bool customSides;
};

// Repeats one layer number on the six faces. A block with a model of its own uses this too, to
// name a texture for the block as a whole.
constexpr Faces All(TextureLayer texture) {
    const int32_t layer = LayerNumber(texture);
    return {{layer, layer, layer, layer, layer, layer}, false};
}
// For blocks whose four sides look alike. Grass becomes GrassTop, Dirt and then GrassSide four
// times.
constexpr Faces TopBottomSides(TextureLayer topLayer, TextureLayer bottomLayer,
                               TextureLayer sidesLayer) {
    const int32_t top = LayerNumber(topLayer), bottom = LayerNumber(bottomLayer);
    const int32_t sides = LayerNumber(sidesLayer);
    return {{top, bottom, sides, sides, sides, sides}, true};
}
// A block with a front face (it is placed facing away from the player).
constexpr Faces Fronted(TextureLayer topLayer, TextureLayer bottomLayer, TextureLayer sidesLayer,
                        TextureLayer frontLayer) {
    // Index 4 is the front and the other three sides share a texture. A furnace becomes top, top,
    // side, side, front, side, and its lit form differs from it only at index 4.
    const int32_t top = LayerNumber(topLayer), bottom = LayerNumber(bottomLayer);
    const int32_t sides = LayerNumber(sidesLayer), front = LayerNumber(frontLayer);
    return {{top, bottom, sides, sides, front, sides}, true};
}

// Flags.
constexpr uint32_t Plain = 0;
// Each flag is a single bit, so a row joins them with | and MakeBlock takes them apart with &.
// Gravity | DropsItself is 2 | 8 = 10. A new flag needs the next free bit, 1u << 4.
constexpr uint32_t CustomMesh = 1u << 0;
// Set for sand and gravel alone.
constexpr uint32_t Gravity = 1u << 1;
// Set for wild plants, in each case together with CustomMesh. The flag alone does not give a block
// a model.
constexpr uint32_t Decoration = 1u << 2;
// Makes MakeBlock add one certain drop of the block itself. The rules in the drops table are added
// to that drop and do not replace it, so a block that should yield something else, as grass yields
// dirt, must leave this flag out.
constexpr uint32_t DropsItself = 1u << 3;

// Solid is for full cubes that hide what is behind them.
constexpr Transparency Solid = Transparency::Solid;
// Semi is for cells that are filled but can be seen through: water, ice, leaves, lava and cactus.
constexpr Transparency Semi = Transparency::SemiTransparent;
// Clear is for air and for models that leave part of their cell open. It says nothing about
// collision: a chest is Clear and still has a collider.
constexpr Transparency Clear = Transparency::Transparent;

// Used by the air types, plants, torches and rails, so nothing bumps into them.
constexpr ColliderType NoCollider = ColliderType::None;
// The whole cell collides. Cactus is the one row that joins this with a custom mesh.
constexpr ColliderType Cube = ColliderType::Cube;
// The collider follows the model, so every row that uses it also sets CustomMesh.
constexpr ColliderType Model = ColliderType::Mesh;

// How a block is worked. This value does not end up in the Block; BuildBlockSubTypes collects it
// in a list of its own.
constexpr BlockSubType Shovel = BlockSubType::Shovelled;
constexpr BlockSubType Mine = BlockSubType::Mined;
constexpr BlockSubType Chop = BlockSubType::Chopped;
constexpr BlockSubType Scoop = BlockSubType::Scooped;
// Also given to the air types, because a row has to name some way of working even if nothing can
// be worked.
constexpr BlockSubType Attack = BlockSubType::Attacked;

// Only the three rows that are no real block (Uncalculated, Air, CheckNeighbour) use this.
constexpr BlockEventType NoEvent = BlockEventType::None;
// For blocks without behaviour of their own. Lava is one of them, although water has an event
// type.
constexpr BlockEventType Standard = BlockEventType::Default;

// Materials of the chunk meshes (`ChunkMaterialSlot`): opaque cubes; texels
// that are either there or not (leaves, plants, models with holes, lava);
// blended water and ice. Slot 1 is the opaque material's fading twin, shown in
// slot 0's place while a chunk fades in, so no block names it.
constexpr int32_t Opaque = static_cast<int32_t>(ChunkMaterialSlot::Opaque);
// Taken from the enum rather than written as numbers, so the rows follow if the slots are ever
// reordered.
constexpr int32_t SeeThrough = static_cast<int32_t>(ChunkMaterialSlot::Cutout);
// Ice shares the slot with water, so both are drawn with the same material.
constexpr int32_t Blended = static_cast<int32_t>(ChunkMaterialSlot::Water);

// Only a very large durability, not a special case in the catalogue: the next highest value is
// diamond's 20. Bedrock is the row that uses it.
constexpr int32_t Unbreakable = 1000000;

// Everything about a block that fits on one line. Rows are filled by position, so the order of the
// fields must match the columns of the table. Some neighbours share a type, such as material and
// durability or flags and map colour, and swapping those two values would compile without an
// error.
struct Row {
    // Must equal the row's own position. The smaller tables reach a block through this number, so
    // a row out of place would give its drops or light to another block.
    BlockType type;
    Faces texture;
    Transparency transparency;
    ColliderType collider;
    // True for both kinds of water, lava and the ladder. The collider column still gives the
    // shape.
    bool trigger;
    // Chosen separately from transparency: a chest and a ladder are both Clear, yet the chest is
    // drawn with the opaque material and the ladder, which has holes, with the cutout one.
    int32_t material;
    int32_t durability;
    // Left out by MakeBlock on purpose of the separate list; changing it affects
    // BuildBlockSubTypes alone.
    BlockSubType subType;
    BlockEventType eventType;
    ItemGroups group;
    // Any mix of the flag bits above, or Plain for none.
    uint32_t flags;
    // Alpha is 00 for the three types that are no real block and FF for all the others.
    uint32_t mapColour;  // 0xRRGGBBAA on the minimap
};

using B = BlockType;
using T = TextureLayer;
using G = ItemGroups;
using E = BlockEventType;

// clang-format off
// One row per block type, in type order (checked when the catalogue loads).
constexpr Row rows[] = {
//   type                          texture                                                                       transp. collider trig  material    durab.       worked  event              group            flags                        map colour
    {B::Uncalculated,              All(T::Dirt),                                                           Clear, NoCollider, false, Opaque,     0,           Attack, NoEvent,           G::None,         Plain,                       0x00000000},
    {B::Air,                       All(T::Dirt),                                                           Clear, NoCollider, false, Opaque,     0,           Attack, NoEvent,           G::None,         Plain,                       0x00000000},
    {B::CheckNeighbour,            All(T::Dirt),                                                           Clear, NoCollider, false, Opaque,     1,           Attack, NoEvent,           G::None,         Plain,                       0x00000000},
    {B::PlayerPlacedWater,         All(T::Water),                                                          Semi,  Cube,       true,  Blended,    1,           Scoop,  E::Water,          G::Water,        Plain,                       0x3F76E4FF},
    {B::Dirt,                      All(T::Dirt),                                                           Solid, Cube,       false, Opaque,     3,           Shovel, Standard,          G::BasicBlocks,  DropsItself,                 0x866043FF},
    {B::Grass,                     TopBottomSides(T::GrassTop, T::Dirt, T::GrassSide),       Solid, Cube,       false, Opaque,     3,           Shovel, Standard,          G::BasicBlocks,  Plain,                       0x5FA03AFF},
    {B::Stone,                     All(T::Stone),                                                          Solid, Cube,       false, Opaque,     8,           Mine,   Standard,          G::Stones,  DropsItself,                 0x7D7D7DFF},
    {B::Ice,                       All(T::Ice),                                                            Semi,  Cube,       false, Blended,    4,           Mine,   Standard,          G::BasicBlocks,  Plain,                       0xA5C3F5FF},
    {B::Sand,                      All(T::Sand),                                                           Solid, Cube,       false, Opaque,     3,           Shovel, Standard,          G::BasicBlocks,  Gravity | DropsItself,        0xDBD3A0FF},
    {B::Water,                     All(T::Water),                                                          Semi,  Cube,       true,  Blended,    1,           Scoop,  E::Water,          G::Water,        Plain,                       0x3F76E4FF},
    {B::StoneTiles,                All(T::StoneTiles),                                                     Solid, Cube,       false, Opaque,     8,           Mine,   Standard,          G::Stones,  DropsItself,                 0x8F8F8FFF},
    {B::CraftingBench,             Fronted(T::CraftingBenchTop, T::OakPlanks, T::CraftingBenchSide, T::CraftingBenchFront),
                                                                                                                  Solid, Cube,       false, Opaque,     6,           Chop,   E::CraftingBench,  G::Wood,  DropsItself,                 0x9C7F4EFF},
    {B::OakSapling,                All(T::OakSapling),                                                     Clear, NoCollider, false, SeeThrough, 1,           Attack, E::Sapling,        G::Seeds,        CustomMesh | DropsItself,    0x4C8A2EFF},
    {B::OakLeaves,                 All(T::OakLeaves),                                                      Semi,  Cube,       false, SeeThrough, 1,           Attack, Standard,          G::BasicBlocks,  Plain,                       0x3B7A23FF},
    {B::OakWood,                   TopBottomSides(T::OakWoodTop, T::OakWoodTop, T::OakWoodSide),    Solid, Cube,       false, Opaque,     6,           Chop,   Standard,          G::Wood,  DropsItself,                 0x6B5232FF},
    {B::TilledDirt,                TopBottomSides(T::TilledDirtTop, T::Dirt, T::Dirt),          Solid, Cube,       false, Opaque,     3,           Shovel, Standard,          G::BasicBlocks,  Plain,                       0x5E3F26FF},
    {B::WheatSeeds,                All(T::WheatSeeds),                                                     Clear, NoCollider, false, SeeThrough, 1,           Attack, E::Seed,           G::Seeds,        CustomMesh,                  0x6F9B36FF},
    {B::YewWood,                   TopBottomSides(T::YewWoodTop, T::YewWoodTop, T::YewWoodSide),    Solid, Cube,       false, Opaque,     6,           Chop,   Standard,          G::Wood,  DropsItself,                 0x4F3B24FF},
    {B::Wheat,                     All(T::Wheat),                                                          Clear, NoCollider, false, SeeThrough, 1,           Attack, E::Seed,           G::Seeds,        CustomMesh,                  0xC8B250FF},
    {B::Furnace,                   Fronted(T::FurnaceTop, T::FurnaceTop, T::FurnaceSide, T::FurnaceFront),
                                                                                                                  Solid, Cube,       false, Opaque,     8,           Mine,   E::Furnace,        G::Stones,  DropsItself,                 0x6E6E6EFF},
    {B::OakChest,                  All(T::OakPlanks),                                                      Clear, Model,      false, Opaque,     5,           Chop,   E::Chest,          G::Wood,  CustomMesh | DropsItself,    0xA0783CFF},
    {B::StoneChest,                All(T::StoneChestFront),                                                     Clear, Model,      false, Opaque,     8,           Mine,   E::Chest,          G::Stones,  CustomMesh | DropsItself,    0x8A8A8AFF},
    {B::FurnaceLit,                Fronted(T::FurnaceTop, T::FurnaceTop, T::FurnaceSide, T::FurnaceFrontLit),
                                                                                                                  Solid, Cube,       false, Opaque,     8,           Mine,   E::Furnace,        G::Stones,  Plain,                       0x8A6E5AFF},
    {B::SavanaDecoration,          All(T::SavanaDecoration),                                               Clear, NoCollider, false, SeeThrough, 1,           Attack, Standard,          G::BasicBlocks,  CustomMesh | Decoration,     0xB5A65AFF},
    {B::SavanaGrass,               TopBottomSides(T::SavanaGrassTop, T::Dirt, T::SavanaGrassSide),
                                                                                                                  Solid, Cube,       false, Opaque,     3,           Shovel, Standard,          G::BasicBlocks,  Plain,                       0xA09B4BFF},
    {B::WoodenDoor,                All(T::WoodenDoorLower),                                                     Clear, Model,      false, SeeThrough, 5,           Chop,   E::Door,           G::Wood,  CustomMesh | DropsItself,    0x9C7442FF},
    {B::Snow,                      All(T::Snow),                                                           Solid, Cube,       false, Opaque,     2,           Shovel, Standard,          G::BasicBlocks,  DropsItself,                 0xF0FAFAFF},
    {B::Bedrock,                   All(T::Bedrock),                                                        Solid, Cube,       false, Opaque,     Unbreakable, Mine,   Standard,          G::Stones,  Plain,                       0x333333FF},
    {B::Gravel,                    All(T::Gravel),                                                         Solid, Cube,       false, Opaque,     3,           Shovel, Standard,          G::BasicBlocks,  Gravity | DropsItself,        0x857F7EFF},
    {B::Lava,                      All(T::Lava),                                                           Semi,  Cube,       true,  SeeThrough, 1,           Scoop,  Standard,          G::Water,        Plain,                       0xCF5A12FF},
    {B::Coal,                      All(T::CoalOre),                                                        Solid, Cube,       false, Opaque,     10,          Mine,   Standard,          G::Stones,  Plain,                       0x5A5A5AFF},
    {B::Gold,                      All(T::GoldOre),                                                        Solid, Cube,       false, Opaque,     14,          Mine,   Standard,          G::Stones,  DropsItself,                 0x8F8A5AFF},
    {B::Diamond,                   All(T::DiamondOre),                                                     Solid, Cube,       false, Opaque,     20,          Mine,   Standard,          G::Stones,  DropsItself,                 0x6FA8A8FF},
    {B::Iron,                      All(T::IronOre),                                                        Solid, Cube,       false, Opaque,     12,          Mine,   Standard,          G::Stones,  DropsItself,                 0x8A7D72FF},
    {B::GrassDecoration,           All(T::GrassDecoration),                                                Clear, NoCollider, false, SeeThrough, 1,           Attack, Standard,          G::BasicBlocks,  CustomMesh | Decoration,     0x5FA03AFF},
    {B::StoneSteps,                All(T::Stone),                                                          Clear, Model,      false, Opaque,     8,           Mine,   Standard,          G::Stones,  CustomMesh | DropsItself,    0x7D7D7DFF},
    {B::FencePost,                 All(T::OakPlanks),                                                      Clear, Model,      false, Opaque,     5,           Chop,   E::FencePost,      G::Wood,  CustomMesh | DropsItself,    0xA0783CFF},
    {B::FenceRailing,              All(T::OakPlanks),                                                      Clear, Model,      false, Opaque,     5,           Chop,   E::FencePost,      G::Wood,  CustomMesh,                  0xA0783CFF},
    {B::WoodenSteps,               All(T::OakPlanks),                                                      Clear, Model,      false, Opaque,     5,           Chop,   Standard,          G::Wood,  CustomMesh | DropsItself,    0xA0783CFF},
    {B::CornerSteps,               All(T::Stone),                                                          Clear, Model,      false, Opaque,     8,           Mine,   Standard,          G::Stones,  CustomMesh | DropsItself,    0x7D7D7DFF},
    {B::Poppy,                     All(T::Poppy),                                                          Clear, NoCollider, false, SeeThrough, 1,           Attack, Standard,          G::BasicBlocks,  CustomMesh | Decoration | DropsItself, 0xC82828FF},
    {B::OpenedOakChest,            All(T::OakPlanks),                                                      Clear, Model,      false, Opaque,     5,           Chop,   E::Chest,          G::Wood,  CustomMesh,                  0xA0783CFF},
    {B::OpenedStoneChest,          All(T::StoneChestFront),                                                     Clear, Model,      false, Opaque,     8,           Mine,   E::Chest,          G::Stones,  CustomMesh,                  0x8A8A8AFF},
    {B::ThickerGrassDecoration,    All(T::ThickerGrassDecoration),                                         Clear, NoCollider, false, SeeThrough, 1,           Attack, Standard,          G::BasicBlocks,  CustomMesh | Decoration,     0x589632FF},
    {B::WoodenLadder,              All(T::WoodenLadder),                                                         Clear, Model,      true,  SeeThrough, 3,           Chop,   E::Ladder,         G::Wood,  CustomMesh | DropsItself,    0x8C6A3AFF},
    {B::AlternateGrassDecoration,  All(T::AlternateGrassDecoration),                                       Clear, NoCollider, false, SeeThrough, 1,           Attack, Standard,          G::BasicBlocks,  CustomMesh | Decoration,     0x64A53CFF},
    {B::StoneDoor,                 All(T::StoneDoorLower),                                                      Clear, Model,      false, SeeThrough, 8,           Mine,   E::Door,           G::Stones,  CustomMesh | DropsItself,    0x7D7D7DFF},
    {B::OakWoodVines,              TopBottomSides(T::OakWoodTop, T::OakWoodTop, T::OakWoodVines),
                                                                                                                  Solid, Cube,       false, Opaque,     6,           Chop,   Standard,          G::Wood,  Plain,                       0x566B32FF},
    {B::DryDirt,                   All(T::DryDirt),                                                        Solid, Cube,       false, Opaque,     3,           Shovel, Standard,          G::BasicBlocks,  DropsItself,                 0x9B7B55FF},
    {B::Torch,                     All(T::Torch),                                                          Clear, NoCollider, false, SeeThrough, 1,           Attack, Standard,          G::BasicBlocks,  CustomMesh | DropsItself,    0xFFD25AFF},
    {B::Tulip,                     All(T::Tulip),                                                          Clear, NoCollider, false, SeeThrough, 1,           Attack, Standard,          G::BasicBlocks,  CustomMesh | Decoration | DropsItself, 0xE0786EFF},
    {B::Rails,                     All(T::Rails),                                                          Clear, NoCollider, false, SeeThrough, 2,           Mine,   Standard,          G::BasicBlocks,  CustomMesh | DropsItself,    0x8C8070FF},
    {B::CurvedRails,               All(T::CurvedRails),                                                    Clear, NoCollider, false, SeeThrough, 2,           Mine,   Standard,          G::BasicBlocks,  CustomMesh | DropsItself,    0x8C8070FF},
    {B::Pumpkin,                   Fronted(T::PumpkinTop, T::PumpkinTop, T::PumpkinSide, T::PumpkinFace),
                                                                                                                  Solid, Cube,       false, Opaque,     4,           Chop,   Standard,          G::BasicBlocks,  DropsItself,                 0xD98C1EFF},
    {B::WoolColorBlack,            All(T::WoolColorBlack),                                                      Solid, Cube,       false, Opaque,     2,           Attack, Standard,          G::BasicBlocks,  DropsItself,                 0x1E1B1BFF},
    {B::WoolColorBlue,             All(T::WoolColorBlue),                                                       Solid, Cube,       false, Opaque,     2,           Attack, Standard,          G::BasicBlocks,  DropsItself,                 0x253193FF},
    {B::WoolColorBrown,            All(T::WoolColorBrown),                                                      Solid, Cube,       false, Opaque,     2,           Attack, Standard,          G::BasicBlocks,  DropsItself,                 0x56331CFF},
    {B::WoolColorCyan,             All(T::WoolColorCyan),                                                       Solid, Cube,       false, Opaque,     2,           Attack, Standard,          G::BasicBlocks,  DropsItself,                 0x287697FF},
    {B::WoolColorGray,             All(T::WoolColorGray),                                                       Solid, Cube,       false, Opaque,     2,           Attack, Standard,          G::BasicBlocks,  DropsItself,                 0x414141FF},
    {B::WoolColorGreen,            All(T::WoolColorGreen),                                                      Solid, Cube,       false, Opaque,     2,           Attack, Standard,          G::BasicBlocks,  DropsItself,                 0x364B18FF},
    {B::WoolColorLightBlue,        All(T::WoolColorLightBlue),                                                  Solid, Cube,       false, Opaque,     2,           Attack, Standard,          G::BasicBlocks,  DropsItself,                 0x6B8AC9FF},
    {B::WoolColorLime,             All(T::WoolColorLime),                                                       Solid, Cube,       false, Opaque,     2,           Attack, Standard,          G::BasicBlocks,  DropsItself,                 0x41AE38FF},
    {B::WoolColorMagenta,          All(T::WoolColorMagenta),                                                    Solid, Cube,       false, Opaque,     2,           Attack, Standard,          G::BasicBlocks,  DropsItself,                 0xB350BCFF},
    {B::WoolColorOrange,           All(T::WoolColorOrange),                                                     Solid, Cube,       false, Opaque,     2,           Attack, Standard,          G::BasicBlocks,  DropsItself,                 0xDB7D3EFF},
    {B::WoolColorPink,             All(T::WoolColorPink),                                                       Solid, Cube,       false, Opaque,     2,           Attack, Standard,          G::BasicBlocks,  DropsItself,                 0xD08499FF},
    {B::WoolColorPurple,           All(T::WoolColorPurple),                                                     Solid, Cube,       false, Opaque,     2,           Attack, Standard,          G::BasicBlocks,  DropsItself,                 0x7E3DB5FF},
    {B::WoolColorRed,              All(T::WoolColorRed),                                                        Solid, Cube,       false, Opaque,     2,           Attack, Standard,          G::BasicBlocks,  DropsItself,                 0x963430FF},
    {B::WoolColorSilver,           All(T::WoolColorSilver),                                                     Solid, Cube,       false, Opaque,     2,           Attack, Standard,          G::BasicBlocks,  DropsItself,                 0x9EA6A6FF},
    {B::WoolColorWhite,            All(T::WoolColorWhite),                                                      Solid, Cube,       false, Opaque,     2,           Attack, Standard,          G::BasicBlocks,  DropsItself,                 0xDDDDDDFF},
    {B::WoolColorYellow,           All(T::WoolColorYellow),                                                     Solid, Cube,       false, Opaque,     2,           Attack, Standard,          G::BasicBlocks,  DropsItself,                 0xB1A627FF},
    {B::Tnt,                       TopBottomSides(T::TntTop, T::TntBottom, T::TntSide),      Solid, Cube,       false, Opaque,     1,           Attack, Standard,          G::BasicBlocks,  DropsItself,                 0xDB441AFF},
    {B::StoneSlab,                 TopBottomSides(T::StoneSlabTop, T::StoneSlabTop, T::StoneSlabSide),
                                                                                                                  Clear, Model,      false, Opaque,     6,           Mine,   Standard,          G::Stones,  CustomMesh | DropsItself,    0xA8A8A8FF},
    {B::StoneBrick,                All(T::StoneBrick),                                                     Solid, Cube,       false, Opaque,     8,           Mine,   Standard,          G::Stones,  DropsItself,                 0x7A7A7AFF},
    {B::StoneBrickCarved,          All(T::StoneBrickCarved),                                               Solid, Cube,       false, Opaque,     8,           Mine,   Standard,          G::Stones,  DropsItself,                 0x767676FF},
    {B::StoneBrickCracked,         All(T::StoneBrickCracked),                                              Solid, Cube,       false, Opaque,     8,           Mine,   Standard,          G::Stones,  DropsItself,                 0x737373FF},
    {B::StoneBrickMossy,           All(T::StoneBrickMossy),                                                Solid, Cube,       false, Opaque,     8,           Mine,   Standard,          G::Stones,  DropsItself,                 0x6A7A5AFF},
    {B::Cactus,                    TopBottomSides(T::CactusTop, T::CactusTop, T::CactusSide),Semi,  Cube,       false, SeeThrough, 2,           Attack, Standard,          G::BasicBlocks,  CustomMesh | DropsItself,    0x0D6B1AFF},
    {B::LeavesSpruce,              All(T::LeavesSpruce),                                                   Semi,  Cube,       false, SeeThrough, 1,           Attack, Standard,          G::BasicBlocks,  Plain,                       0x2E5A2EFF},
    {B::LogSpruce,                 TopBottomSides(T::LogSpruceTop, T::LogSpruceTop, T::LogSpruceSide),
                                                                                                                  Solid, Cube,       false, Opaque,     6,           Chop,   Standard,          G::Wood,  DropsItself,                 0x3D2B1AFF},
    {B::Deadbush,                  All(T::Deadbush),                                                       Clear, NoCollider, false, SeeThrough, 1,           Attack, Standard,          G::BasicBlocks,  CustomMesh | Decoration,     0x946428FF},
    {B::Reed,                      All(T::Reed),                                                           Clear, NoCollider, false, SeeThrough, 1,           Attack, Standard,          G::BasicBlocks,  CustomMesh | DropsItself,    0x94C065FF},
};

// Drop rules beyond "drops itself as a block item".
struct DropRule {
    // Several rules may name the same block, and each becomes a drop entry of its own. Oak leaves
    // have one for a sapling at 0.1 and another for an apple at 0.05.
    BlockType type;
    ItemType item;
    // Uncalculated fills this column when the item is not a block.
    BlockType subType;      // the block carried by a Block item
    ToolType tool;          // None: any tool or none
    // A fraction, so 1.0 is certain and 0.15 means about 15 times in 100.
    float chance;
    // Equal to max where the number does not vary.
    int32_t min;
    int32_t max;
    // Set on just those rules whose max is above 1, such as coal and the seeds of ripe wheat.
    bool singlePickUp;
};

// Blocks in a changed state give back their ordinary form: a lit furnace a furnace, an opened
// chest a closed one, a fence railing a post. Coal's single rule asks for a pickaxe and its row
// lacks DropsItself, so no drop is listed for other tools. Vine-covered oak has a rule for the log
// with any tool and a second one for the vines with Sheers. None of the blocks listed here sets
// DropsItself, which would add the block itself to these drops.
constexpr DropRule drops[] = {
//   block                  item                  carried block      tool               chance  min max single
    {B::Grass,              ItemType::Block,      B::Dirt,           ToolType::None,    1.0f,   1,  1,  false},
    {B::TilledDirt,         ItemType::Block,      B::Dirt,           ToolType::None,    1.0f,   1,  1,  false},
    {B::SavanaGrass,        ItemType::Block,      B::Dirt,           ToolType::None,    1.0f,   1,  1,  false},
    {B::OakLeaves,          ItemType::Block,      B::OakSapling,     ToolType::None,    0.1f,   1,  1,  false},
    {B::OakLeaves,          ItemType::Apple,      B::Uncalculated,   ToolType::None,    0.05f,  1,  1,  false},
    {B::LeavesSpruce,       ItemType::Block,      B::OakSapling,     ToolType::None,    0.1f,   1,  1,  false},
    {B::WheatSeeds,         ItemType::WheatSeeds, B::Uncalculated,   ToolType::None,    1.0f,   1,  1,  false},
    {B::Wheat,              ItemType::Wheat,      B::Uncalculated,   ToolType::None,    1.0f,   1,  1,  false},
    {B::Wheat,              ItemType::WheatSeeds, B::Uncalculated,   ToolType::None,    1.0f,   1,  3,  true},
    {B::FurnaceLit,         ItemType::Block,      B::Furnace,        ToolType::None,    1.0f,   1,  1,  false},
    {B::OpenedOakChest,     ItemType::Block,      B::OakChest,       ToolType::None,    1.0f,   1,  1,  false},
    {B::OpenedStoneChest,   ItemType::Block,      B::StoneChest,     ToolType::None,    1.0f,   1,  1,  false},
    {B::FenceRailing,       ItemType::Block,      B::FencePost,      ToolType::None,    1.0f,   1,  1,  false},
    {B::Coal,               ItemType::Coal,       B::Uncalculated,   ToolType::Pickaxe, 1.0f,   1,  2,  true},
    {B::GrassDecoration,    ItemType::WheatSeeds, B::Uncalculated,   ToolType::None,    0.15f,  1,  1,  false},
    {B::ThickerGrassDecoration, ItemType::WheatSeeds, B::Uncalculated, ToolType::None,  0.15f,  1,  1,  false},
    {B::OakWoodVines,       ItemType::Block,      B::OakWood,        ToolType::None,    1.0f,   1,  1,  false},
    {B::OakWoodVines,       ItemType::Vines,      B::Uncalculated,   ToolType::Sheers,  1.0f,   1,  2,  true},
    {B::Deadbush,           ItemType::OakStick,   B::Uncalculated,   ToolType::None,    0.5f,   1,  2,  true},
};

// Blocks that glow: a light object per block.
struct LightRow {
    // One row per block at most. Unlike drops, light values are assigned and not appended, so a
    // second row for the same type would overwrite the first.
    BlockType type;
    float intensity;
    float range;
    // Same layout as the map colours, and unpacked by the same function.
    uint32_t colour;  // 0xRRGGBBAA
    float height;     // light position above the cell centre
    // One light in the block's cell (a torch), or, for a full block, one in
    // each of the six cells around it, lit only where that cell is open.
    bool single;
};

// Only the lit furnace is listed, so a furnace starts to glow by changing its block type, not by a
// setting on the block.
constexpr LightRow lights[] = {
//   block          intensity range colour       height single
    {B::Torch,      1.2f,     8.0f, 0xFFB464FF, 0.2f,  true},
    {B::FurnaceLit, 0.8f,     5.0f, 0xFF8C3CFF, 0.0f,  false},
    {B::Lava,       1.0f,     6.0f, 0xFF6A28FF, 0.0f,  false},
};
// Blocks that carry an object of their own. A chest and its opened form
// share one lid, which stays through the change and swings; the lid hangs
// from the centre of the chest's cell. The flame sits on the torch's tip in
// the model's space (floor at 0), where the mesh builder puts it, leaning
// with a wall torch. A door's leaf stays in the chunk's mesh: it is also the
// collider the player bumps into and the face the look ray resolves to the
// door, and an opened door is rebuilt at once, so it needs no object.
struct AttachedRow {
    // A block can carry one object, since the catalogue assigns these values rather than adding to
    // a list.
    BlockType type;
    // A kind that AttachedObjects::Create knows. Another name compiles but leads to a warning and
    // no object.
    const char* object;
    // An offset in blocks. What it is measured from depends on the object: the cell's centre for a
    // lid, the floor of the model for the flame.
    glm::vec3 position;
};

// The names come from the constants in AttachedObjects, so a misspelt one stops the build. Both
// forms of a chest must keep the same name and position, because they share the lid. The flame's
// height of 10 / 16 is 0.625 of a block above the torch's floor.
const AttachedRow attachedObjects[] = {
    {B::OakChest,         AttachedObjects::OakChestLid,   {0.0f, 0.0f, 0.0f}},
    {B::OpenedOakChest,   AttachedObjects::OakChestLid,   {0.0f, 0.0f, 0.0f}},
    {B::StoneChest,       AttachedObjects::StoneChestLid, {0.0f, 0.0f, 0.0f}},
    {B::OpenedStoneChest, AttachedObjects::StoneChestLid, {0.0f, 0.0f, 0.0f}},
    {B::Torch,            AttachedObjects::TorchFlame,    {0.0f, 10.0f / 16.0f, 0.0f}},
};
// The engine's kind of light for block lights.
constexpr int32_t PointLight = 2;
// clang-format on

static_assert(std::size(rows) == BlockTypeCount, "one catalogue row per block type");

// Unpacks 0xRRGGBBAA into four parts between 0 and 1, red first. Dirt's 0x866043FF splits into
// 134, 96, 67 and 255, which gives about 0.53, 0.38, 0.26 and 1.
glm::vec4 Colour(uint32_t rgba) {
    // The shift moves the wanted byte to the bottom and the mask removes those above it. Dividing
    // by 255 rather than 256 makes 0xFF exactly 1.
    return glm::vec4(static_cast<float>((rgba >> 24) & 0xFF) / 255.0f,
                     static_cast<float>((rgba >> 16) & 0xFF) / 255.0f,
                     static_cast<float>((rgba >> 8) & 0xFF) / 255.0f,
                     static_cast<float>(rgba & 0xFF) / 255.0f);
}

// Describes one drop across eight parallel lists, where the same index belongs to the same drop.
// Every list has to grow on each call, or the later drops of the block would read each other's
// values. Both MakeBlock and the drops table add their entries through this function, which keeps
// that rule in one place.
void AddDrop(Block& block, ItemType item, BlockType subType, ToolType tool, float chance,
             int32_t min, int32_t max, bool singlePickUp) {
    block.spawnOnDestroy.push_back(item);
    block.spawnOnDestroySubType.push_back(subType);
    block.spawnOnDestroyToolTypes.push_back(tool);
    block.spawnOnDestroyChances.push_back(chance);
    block.minSpawnCount.push_back(min);
    block.maxSpawnCount.push_back(max);
    // A default entry is enough for the curve, but it still has to be added to keep this list as
    // long as the others.
    block.spawnRatios.emplace_back();  // the straight line
    block.spawnSinglePickUp.push_back(singlePickUp);
}

// Copies a row into a new Block. Light and attached object are not part of a row, so those fields
// keep their defaults until BuildBlockCatalogue fills them for the few blocks that need them.
Block MakeBlock(const Row& row) {
    Block block;
    block.type = row.type;
    // Copies the six layers in the order of Faces: top, bottom, right, left, front, back.
    block.texture.assign(row.texture.layers.begin(), row.texture.layers.end());
    block.customSides = row.texture.customSides;
    block.transparency = row.transparency;
    block.colliderType = row.collider;
    block.colliderIsTrigger = row.trigger;
    block.materialIndex = row.material;
    block.durability = row.durability;
    block.eventType = row.eventType;
    block.groupType = row.group;
    // The & leaves the bit's own value, 2 for Gravity for instance, and the comparison turns it
    // into a plain true or false.
    block.customMesh = (row.flags & CustomMesh) != 0;
    block.affectedByGravity = (row.flags & Gravity) != 0;
    block.isDecoration = (row.flags & Decoration) != 0;
    block.mapPreviewColour = Colour(row.mapColour);
    // Receives nothing but the block, so it is called after the row's values are in place and can
    // go by them.
    AssignBlockSounds(block);
    // The block as an item carrying its own type: one piece, certain, with any tool. It is the
    // first entry in the block's drop lists, as the drops table is applied later.
    if (row.flags & DropsItself) {
        AddDrop(block, ItemType::Block, row.type, ToolType::None, 1.0f, 1, 1, false);
    }
    return block;
}

}  // namespace

// Builds the list in two stages. The rows come first, because the three loops after them look up
// blocks that must already exist. Those loops write to different fields, so their order among
// themselves does not matter.
std::vector<Block> BuildBlockCatalogue() {
    std::vector<Block> blocks;
    // The final size is known, so the list is allocated once and the blocks are not moved while it
    // grows.
    blocks.reserve(std::size(rows));
    for (const Row& row : rows) {
        // Row n lands at index n, which is what makes the lookups by type below correct.
        blocks.push_back(MakeBlock(row));
    }
    for (const DropRule& rule : drops) {
        // The lookup has no bounds check. It relies on there being one row per type, which the
        // static_assert ensures by count, and on those rows being in type order, which the count
        // alone does not prove. The reference matters too: a copy would lose the change.
        Block& block = blocks[static_cast<size_t>(rule.type)];
        // Appends in table order, so wheat ends up with the wheat item at index 0 and its seeds at
        // index 1.
        AddDrop(block, rule.item, rule.subType, rule.tool, rule.chance, rule.min, rule.max,
                rule.singlePickUp);
    }
    for (const LightRow& light : lights) {
        Block& block = blocks[static_cast<size_t>(light.type)];
        block.singleLight = light.single;
        // The same kind for every glowing block. Blocks without a row in the lights table do not
        // get this value.
        block.lightType = PointLight;
        block.lightIntensity = light.intensity;
        block.lightRange = light.range;
        block.lightColour = Colour(light.colour);
        // Only the height varies, so a light stays on the vertical line through the middle of its
        // cell. The torch's is 0.2 above the centre.
        block.lightPosition = glm::vec3(0.0f, light.height, 0.0f);
    }
    for (const AttachedRow& attached : attachedObjects) {
        Block& block = blocks[static_cast<size_t>(attached.type)];
        // Set together with the name, so a block marked as carrying an object also says which one.
        block.doesSpawnOnCreate = true;
        block.spawnOnCreate = attached.object;
        block.spawnOnCreatePosition = attached.position;
    }
    return blocks;
}

// Runs through the same rows in the same order as BuildBlockCatalogue, so both lists have equal
// length and one block type indexes either of them. Filtering or sorting here would break that
// pairing.
std::vector<BlockSubType> BuildBlockSubTypes() {
    std::vector<BlockSubType> subTypes;
    subTypes.reserve(std::size(rows));
    for (const Row& row : rows) {
        subTypes.push_back(row.subType);
    }
    return subTypes;
}

// Replaces the four parts of the database, so calling it again does not add duplicates. The
// builders take no arguments and do not depend on each other's results. Blocks and their sub types
// should be replaced together, because both are indexed by block type.
void FillBlockDatabase(BlockDatabase& database) {
    database.blocks = BuildBlockCatalogue();
    database.blockSubTypes = BuildBlockSubTypes();
    // The CustomMesh flag in a row only marks a block as having a model; the models themselves
    // come from BlockModels.
    database.customMeshData = BlockModels::Build();
    database.heldMeshData = BlockModels::BuildHeld();
}

}  // namespace Delvemark
