/*
 * Intersects and prints screen rectangles; spans that miss each other, such as x 0..2 and 5..7,
 * yield 5..2, which IsEmpty reports.
 */
#include "engine/ui/UiRect.h"

#include <ostream>

#include <glm/common.hpp>

namespace Engine {

UiRect UiRect::Intersect(const UiRect& other) const {
    return UiRect{glm::max(min, other.min), glm::min(max, other.max)};
}

std::ostream& operator<<(std::ostream& out, const UiRect& rect) {
    return out << "(" << rect.min.x << ", " << rect.min.y << ")-(" << rect.max.x << ", "
               << rect.max.y << ")";
}

}  // namespace Engine
