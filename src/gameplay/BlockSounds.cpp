/*
 * Passes each block sound to the installed player; without one, or for type None, nothing is
 * played.
 */
#include "gameplay/BlockSounds.h"

namespace Delvemark {

void BlockSounds::SetPlayer(Player* player) {
    current = player;
}

void BlockSounds::Play(SoundEffectType type, const glm::vec3& position) {
    if (current != nullptr && type != SoundEffectType::None) {
        current->PlayClip(type, position);
    }
}

}  // namespace Delvemark
