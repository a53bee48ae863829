#pragma once

#include <cstdint>

namespace Delvemark {

// The six faces of a block, in the order every per-direction table uses.
// A stored block direction may be negated (-2...-5) for an upside-down facing.
enum class Direction : int32_t {
    Top = 0,
    Bottom = 1,
    Right = 2,
    Left = 3,
    Front = 4,
    Back = 5,
    Last = 6,
};

constexpr int32_t DirectionCount = 6;

constexpr bool IsValidDirection(int32_t direction) { return direction >= 0 && direction < 6; }

}  // namespace Delvemark
