#pragma once

#include <vector>

#include "framework/SoundEffectType.h"
#include "world/Block.h"
#include "world/BlockType.h"

namespace Delvemark {

// What a block sounds like when hit, broken, placed or walked on.
enum class SoundMaterial { Silent, Stone, Wood, Dirt, Sand, Leaves, Glass, Wool };

SoundMaterial SoundMaterialOf(BlockType type);

SoundEffectType HitSoundOf(SoundMaterial material);
SoundEffectType DestroySoundOf(SoundMaterial material);
SoundEffectType PlaceSoundOf(SoundMaterial material);
SoundEffectType StepSoundOf(SoundMaterial material);
// Doors, chests, the crafting bench and the furnace sound when used.
SoundEffectType InteractionSoundOf(BlockType type);

// Sets the four sounds of a definition from its type.
void AssignBlockSounds(Block& block);
// The footstep of every block type, indexed by type.
std::vector<SoundEffectType> StepSoundsByBlock();

}  // namespace Delvemark
