#pragma once

#include <cstdint>
#include <optional>

#include <glm/vec3.hpp>

namespace Delvemark {

class ChunkManager;

// The world height of the highest block with a solid collider in the block
// column at (x, z), among its loaded, generated chunks; none when the column
// holds none.
std::optional<int32_t> HighestSolidBlock(const ChunkManager& manager, int32_t x, int32_t z,
                                         int32_t totalWorldHeight);

// Where a player that fell out of the world at `position` goes back: its
// own column (the block column its position rounds to), standing 1.5 above
// the highest solid block there, or at the top of the world when the
// column holds none yet.
glm::vec3 RescuePosition(const ChunkManager& manager, const glm::vec3& position,
                         int32_t totalWorldHeight);

}  // namespace Delvemark
