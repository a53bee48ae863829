#pragma once

#include <cstdint>

namespace Delvemark {

// Kinds of ready-made structure; each template is named after its kind.
enum class Structures : int32_t {
    None = 0,
    SpiralSteps = 1,
    WeirdHut = 2,
    StoneWallSection = 3,
    VillageHouse = 4,
    Last = 5,
};

}  // namespace Delvemark
