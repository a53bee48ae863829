#pragma once

#include <cstdint>

namespace Delvemark {

// The clip number every caller plays; indexes the audio database's clip arrays.
enum class SoundEffectType : int32_t {
    None = 0,
    GenericPickUp = 1,
    HitWood = 2,
    HitStone = 3,
    GenericPlace = 4,
    GenericDestroy = 5,
    Last = 6,
};

}  // namespace Delvemark
