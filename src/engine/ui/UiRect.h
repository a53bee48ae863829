#pragma once

#include <iosfwd>

#include <glm/vec2.hpp>

namespace Engine {

// An axis-aligned rectangle on the screen, in pixels from the lower left
// corner (x right, y up, as the mouse position is given).
struct UiRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    static UiRect FromPositionAndSize(glm::vec2 position, glm::vec2 size) {
        return UiRect{position, position + size};
    }

    float Width() const { return max.x - min.x; }
    float Height() const { return max.y - min.y; }
    glm::vec2 Size() const { return max - min; }
    glm::vec2 Center() const { return (min + max) * 0.5f; }
    bool IsEmpty() const { return !(max.x > min.x && max.y > min.y); }
    // Half-open, so a point on the edge two rectangles share is in one only.
    bool Contains(glm::vec2 point) const {
        return point.x >= min.x && point.x < max.x && point.y >= min.y && point.y < max.y;
    }
    // The overlap; empty (IsEmpty) when there is none.
    UiRect Intersect(const UiRect& other) const;

    friend bool operator==(const UiRect&, const UiRect&) = default;
};

std::ostream& operator<<(std::ostream& out, const UiRect& rect);

}  // namespace Engine
