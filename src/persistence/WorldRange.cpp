/*
 * Words the world's limits for messages, from the same constants the range checks use.
 */
#include "persistence/WorldRange.h"

#include <fmt/format.h>

namespace Delvemark {

std::string WorldRange::Describe() {
    return fmt::format("x and z from {} to {} and y from {} to {}", -HorizontalLimit,
                       HorizontalLimit, LowestY, HighestY);
}

}  // namespace Delvemark
