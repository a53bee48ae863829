#pragma once

#include <cstdint>

namespace Delvemark {

// The clip number every caller plays; indexes the audio database's clip arrays.
// The first six are the generic sounds; the rest give each material its own
// hit, destroy, place and footstep, and the blocks that are used their own
// sound when used.
enum class SoundEffectType : int32_t {
    None = 0,
    GenericPickUp = 1,
    HitWood = 2,
    HitStone = 3,
    GenericPlace = 4,
    GenericDestroy = 5,

    HitDirt = 6,
    HitSand = 7,
    HitLeaves = 8,
    HitGlass = 9,
    HitWool = 10,

    DestroyStone = 11,
    DestroyWood = 12,
    DestroyDirt = 13,
    DestroySand = 14,
    DestroyLeaves = 15,
    DestroyGlass = 16,
    DestroyWool = 17,

    PlaceStone = 18,
    PlaceWood = 19,
    PlaceDirt = 20,
    PlaceSand = 21,
    PlaceLeaves = 22,
    PlaceGlass = 23,
    PlaceWool = 24,

    StepStone = 25,
    StepWood = 26,
    StepDirt = 27,
    StepSand = 28,
    StepLeaves = 29,
    StepGlass = 30,
    StepWool = 31,

    DoorWood = 32,
    DoorStone = 33,
    ChestWood = 34,
    ChestStone = 35,
    CraftingBenchUse = 36,
    FurnaceUse = 37,

    Last = 38,
};

constexpr int32_t SoundEffectTypeCount = static_cast<int32_t>(SoundEffectType::Last);

}  // namespace Delvemark
