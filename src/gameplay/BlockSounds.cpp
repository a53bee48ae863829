#include "gameplay/BlockSounds.h"

#include "framework/AudioDatabase.h"
#include "world/BlockDatabase.h"

namespace Delvemark {
namespace {

SoundEffectType SoundOf(BlockSound sound, const Block& definition) {
    switch (sound) {
        case BlockSound::Hit:
            return definition.onHitSound;
        case BlockSound::Destroy:
            return definition.onDestroySound;
        case BlockSound::Place:
            return definition.onPlaceSound;
        case BlockSound::Interaction:
            return definition.onInteractionSound;
    }
    return SoundEffectType::None;
}

}  // namespace

void PlayBlockSound(BlockSound sound, BlockType type, const glm::vec3& position) {
    PlayBlockSound(sound, BlockDatabase::Find(type), position);
}

void PlayBlockSound(BlockSound sound, const Block& definition, const glm::vec3& position) {
    if (AudioDatabase::Instance != nullptr) {
        AudioDatabase::Instance->PlayClip(SoundOf(sound, definition), position);
    }
}

}  // namespace Delvemark
