#pragma once

#include <cstdint>

namespace Delvemark {

// Category of a held item; a block's drop rule may require one.
enum class ToolType : int32_t {
    None = 0,
    Block = 1,
    Weapon = 2,
    Pickaxe = 3,
    Axe = 4,
    Spade = 5,
    Hoe = 6,
    Bucket = 7,
    Sheers = 8,
    Last = 9,
};

// How a block type is worked: picks which strength of the held tool applies.
enum class BlockSubType : int32_t {
    Shovelled = 0,
    Mined = 1,
    Chopped = 2,
    Scooped = 3,
    Attacked = 4,
};

}  // namespace Delvemark
