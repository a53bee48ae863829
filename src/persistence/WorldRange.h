#pragma once

#include <cmath>
#include <string>

#include <glm/vec3.hpp>

namespace Delvemark {

// How far a world reaches from its middle. The player's position is kept in
// floats, which past 2^23 can no longer say which part of a block it is in,
// and every chunk and region index below that fits comfortably in 32 bits.
// The height is bounded so that the chunk rows of a region, and with them
// the largest region file, are bounded too.
struct WorldRange {
    static constexpr float HorizontalLimit = 8388608.0f;  // |x| and |z| at most this
    static constexpr float LowestY = -1024.0f;
    static constexpr float HighestY = 1024.0f;

    static bool HorizontallyInside(const glm::vec3& position) {
        return std::isfinite(position.x) && std::isfinite(position.z) &&
               std::abs(position.x) <= HorizontalLimit && std::abs(position.z) <= HorizontalLimit;
    }
    static bool VerticallyInside(float y) {
        return std::isfinite(y) && y >= LowestY && y <= HighestY;
    }
    static bool Inside(const glm::vec3& position) {
        return HorizontallyInside(position) && VerticallyInside(position.y);
    }
    // "x and z from -8388608 to 8388608 and y from -1024 to 1024"
    static std::string Describe();
};

}  // namespace Delvemark
