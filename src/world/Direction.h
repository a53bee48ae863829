#pragma once

#include <cstdint>
#include <string>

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

constexpr bool IsValidDirection(int32_t direction) {
    return direction >= 0 && direction < 6;
}

// The text a direction shows in log lines: its name for a named value,
// otherwise the number (a flipped facing such as -3, or a corrupt value).
inline std::string DirectionToString(Direction direction) {
    static constexpr const char* names[] = {"Top",   "Bottom", "Right", "Left",
                                            "Front", "Back",   "Last"};
    const auto value = static_cast<int32_t>(direction);
    if (value >= 0 && value <= static_cast<int32_t>(Direction::Last)) {
        return names[value];
    }
    return std::to_string(value);
}

}  // namespace Delvemark
