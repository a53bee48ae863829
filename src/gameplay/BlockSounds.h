#pragma once

#include <glm/vec3.hpp>

#include "world/Block.h"
#include "world/BlockType.h"

namespace Delvemark {

// The four moments a block sounds: struck, broken, placed and used.
enum class BlockSound { Hit, Destroy, Place, Interaction };

// Plays the block definition's sound for that moment at `position` (the
// block's centre) through AudioDatabase::Instance; nothing when the game has
// no sound effects.
void PlayBlockSound(BlockSound sound, BlockType type, const glm::vec3& position);
void PlayBlockSound(BlockSound sound, const Block& definition, const glm::vec3& position);

}  // namespace Delvemark
