/*
 * Turns a block type into sounds in two steps: a table indexed by the type's numeric value gives a
 * material, and a switch on the material gives its hit, destroy, place and step sounds.
 * Compile-time checks tie the table to the enum, so a lookup needs no search. AssignBlockSounds
 * writes the hit, destroy and place sounds into a block definition, along with an interaction
 * sound chosen from the type itself. Footsteps are not written there; StepSoundsByBlock returns
 * them as a list of their own.
 */
#include "content/BlockSounds.h"

#include <cstddef>
#include <iterator>

namespace Delvemark {
namespace {

using B = BlockType;
using M = SoundMaterial;
using S = SoundEffectType;

// The type is read only by the compile-time order check. Lookups find a row by its position, so a
// row in the wrong place would give its block another block's material.
struct MaterialRow {
    BlockType type;
    SoundMaterial material;
};

// clang-format off
// One row per block type, in type order. Water and lava are scooped, not
// struck, and make no block sound; torches and TNT rustle like plants.
constexpr MaterialRow materials[] = {
    {B::Uncalculated,             M::Silent},
    {B::Air,                      M::Silent},
    {B::CheckNeighbour,           M::Silent},
    {B::PlayerPlacedWater,        M::Silent},
    {B::Dirt,                     M::Dirt},
    {B::Grass,                    M::Dirt},
    {B::Stone,                    M::Stone},
    {B::Ice,                      M::Glass},
    {B::Sand,                     M::Sand},
    {B::Water,                    M::Silent},
    {B::StoneTiles,               M::Stone},
    {B::CraftingBench,            M::Wood},
    {B::OakSapling,               M::Leaves},
    {B::OakLeaves,                M::Leaves},
    {B::OakWood,                  M::Wood},
    {B::TilledDirt,               M::Dirt},
    {B::WheatSeeds,               M::Leaves},
    {B::YewWood,                  M::Wood},
    {B::Wheat,                    M::Leaves},
    {B::Furnace,                  M::Stone},
    {B::OakChest,                 M::Wood},
    {B::StoneChest,               M::Stone},
    {B::FurnaceLit,               M::Stone},
    {B::SavanaDecoration,         M::Leaves},
    {B::SavanaGrass,              M::Dirt},
    {B::WoodenDoor,               M::Wood},
    {B::Snow,                     M::Sand},
    {B::Bedrock,                  M::Stone},
    {B::Gravel,                   M::Sand},
    {B::Lava,                     M::Silent},
    {B::Coal,                     M::Stone},
    {B::Gold,                     M::Stone},
    {B::Diamond,                  M::Stone},
    {B::Iron,                     M::Stone},
    {B::GrassDecoration,          M::Leaves},
    {B::StoneSteps,               M::Stone},
    {B::FencePost,                M::Wood},
    {B::FenceRailing,             M::Wood},
    {B::WoodenSteps,              M::Wood},
    {B::CornerSteps,              M::Stone},
    {B::Poppy,                    M::Leaves},
    {B::OpenedOakChest,           M::Wood},
    {B::OpenedStoneChest,         M::Stone},
    {B::ThickerGrassDecoration,   M::Leaves},
    {B::WoodenLadder,             M::Wood},
    {B::AlternateGrassDecoration, M::Leaves},
    {B::StoneDoor,                M::Stone},
    {B::OakWoodVines,             M::Wood},
    {B::DryDirt,                  M::Dirt},
    {B::Torch,                    M::Leaves},
    {B::Tulip,                    M::Leaves},
    {B::Rails,                    M::Stone},
    {B::CurvedRails,              M::Stone},
    {B::Pumpkin,                  M::Wood},
    {B::WoolColorBlack,           M::Wool},
    {B::WoolColorBlue,            M::Wool},
    {B::WoolColorBrown,           M::Wool},
    {B::WoolColorCyan,            M::Wool},
    {B::WoolColorGray,            M::Wool},
    {B::WoolColorGreen,           M::Wool},
    {B::WoolColorLightBlue,       M::Wool},
    {B::WoolColorLime,            M::Wool},
    {B::WoolColorMagenta,         M::Wool},
    {B::WoolColorOrange,          M::Wool},
    {B::WoolColorPink,            M::Wool},
    {B::WoolColorPurple,          M::Wool},
    {B::WoolColorRed,             M::Wool},
    {B::WoolColorSilver,          M::Wool},
    {B::WoolColorWhite,           M::Wool},
    {B::WoolColorYellow,          M::Wool},
    {B::Tnt,                      M::Leaves},
    {B::StoneSlab,                M::Stone},
    {B::StoneBrick,               M::Stone},
    {B::StoneBrickCarved,         M::Stone},
    {B::StoneBrickCracked,        M::Stone},
    {B::StoneBrickMossy,          M::Stone},
    {B::Cactus,                   M::Leaves},
    {B::LeavesSpruce,             M::Leaves},
    {B::LogSpruce,                M::Wood},
    {B::Deadbush,                 M::Leaves},
    {B::Reed,                     M::Leaves},
};
// clang-format on

static_assert(std::size(materials) == BlockTypeCount, "one sound material per block type");

// Compares each row's enum value with its index. If two neighbouring rows such as Dirt and Grass
// were swapped, the first of them would fail the comparison and stop the build. The size check
// above can't see this, because a swap leaves the row count the same.
constexpr bool InTypeOrder() {
    for (size_t i = 0; i < std::size(materials); i++) {
        if (static_cast<size_t>(materials[i].type) != i) {
            return false;
        }
    }
    return true;
}
static_assert(InTypeOrder(), "sound materials are listed in type order");

// SoundsOf fills this by position, so the order of the fields has to match the order of the values
// in its return statements.
struct MaterialSounds {
    SoundEffectType hit, destroy, place, step;
};

// The switch has no default label, so a compiler that checks enum switches can warn when a new
// material has no case here.
MaterialSounds SoundsOf(SoundMaterial material) {
    switch (material) {
        case M::Stone:
            return {S::HitStone, S::DestroyStone, S::PlaceStone, S::StepStone};
        case M::Wood:
            return {S::HitWood, S::DestroyWood, S::PlaceWood, S::StepWood};
        case M::Dirt:
            return {S::HitDirt, S::DestroyDirt, S::PlaceDirt, S::StepDirt};
        case M::Sand:
            return {S::HitSand, S::DestroySand, S::PlaceSand, S::StepSand};
        case M::Leaves:
            return {S::HitLeaves, S::DestroyLeaves, S::PlaceLeaves, S::StepLeaves};
        case M::Glass:
            return {S::HitGlass, S::DestroyGlass, S::PlaceGlass, S::StepGlass};
        case M::Wool:
            return {S::HitWool, S::DestroyWool, S::PlaceWool, S::StepWool};
        case M::Silent:
            break;
    }
    // Reached by Silent, and also by a value that matches no enumerator, so the function returns a
    // full set for every input.
    return {S::None, S::None, S::None, S::None};
}

}  // namespace

// The cast to an unsigned index turns a negative value into a huge one, so the single upper bound
// covers both ends. A type outside the table comes out as Silent.
SoundMaterial SoundMaterialOf(BlockType type) {
    const auto index = static_cast<size_t>(type);
    return index < std::size(materials) ? materials[index].material : SoundMaterial::Silent;
}

// This and the three getters below build the whole set and keep one field of it, which leaves
// SoundsOf as the one place where materials and sounds are paired.
SoundEffectType HitSoundOf(SoundMaterial material) {
    return SoundsOf(material).hit;
}
SoundEffectType DestroySoundOf(SoundMaterial material) {
    return SoundsOf(material).destroy;
}
SoundEffectType PlaceSoundOf(SoundMaterial material) {
    return SoundsOf(material).place;
}
SoundEffectType StepSoundOf(SoundMaterial material) {
    return SoundsOf(material).step;
}

// Chosen by type and not by material, since a wooden door, an oak chest and a crafting bench are
// all Wood yet sound different in use. Opened chests and the lit furnace are types of their own,
// so they are listed beside their plain forms. Types not listed give None.
SoundEffectType InteractionSoundOf(BlockType type) {
    switch (type) {
        case B::WoodenDoor:
            return S::DoorWood;
        case B::StoneDoor:
            return S::DoorStone;
        case B::OakChest:
        case B::OpenedOakChest:
            return S::ChestWood;
        case B::StoneChest:
        case B::OpenedStoneChest:
            return S::ChestStone;
        case B::CraftingBench:
            return S::CraftingBenchUse;
        case B::Furnace:
        case B::FurnaceLit:
            return S::FurnaceUse;
        default:
            return S::None;
    }
}

// Reads block.type, so the type has to be set before this is called. The four sound fields are
// overwritten, whatever they held.
void AssignBlockSounds(Block& block) {
    const MaterialSounds sounds = SoundsOf(SoundMaterialOf(block.type));
    block.onHitSound = sounds.hit;
    block.onDestroySound = sounds.destroy;
    block.onPlaceSound = sounds.place;
    block.onInteractionSound = InteractionSoundOf(block.type);
}

// Keeps the order of the table, which is the order of the types, so entry
// static_cast<size_t>(type) is that block's footstep. Silent types still get an entry, None, since
// leaving one out would shift all the entries after it.
std::vector<SoundEffectType> StepSoundsByBlock() {
    std::vector<SoundEffectType> steps;
    steps.reserve(std::size(materials));
    for (const MaterialRow& row : materials) {
        steps.push_back(SoundsOf(row.material).step);
    }
    return steps;
}

}  // namespace Delvemark
