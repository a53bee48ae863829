#pragma once

#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Delvemark {
class Chunk;
class ChunkManager;
}  // namespace Delvemark

namespace Delvemark::App {

// How far the chunk pipeline has got around the player: the questions a
// person (or a test) asks of a running world. They walk the chunk table, so
// ask them between frames, not every frame.

// The chunk's mesh has been handed over and nothing of it is pending.
bool IsShown(const Chunk& chunk);
// Wholly above the highest terrain: such a chunk is never lit or meshed.
bool IsEmptySky(const Chunk& chunk);
// Chunk columns (world chunk x, z) within the view distance of the player
// that hold no chunk at all; the same reach as the world-expansion scan.
std::vector<glm::ivec2> MissingColumns(const ChunkManager& manager,
                                       const glm::vec3& playerPosition);
// Chunks within the view distance of the player whose neighbours (and the
// neighbours' neighbours, which their light needs) are all there and
// generated, so that nothing stops them from being shown, but which are not
// shown yet. Chunks being removed, and those next to them, are left out.
std::vector<std::shared_ptr<Chunk>> UnshownReachableChunks(const ChunkManager& manager,
                                                           const glm::vec3& playerPosition);
// Every column within the view distance exists and every chunk that can be
// shown is shown.
bool ViewComplete(const ChunkManager& manager, const glm::vec3& playerPosition);

}  // namespace Delvemark::App
