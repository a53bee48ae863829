#pragma once

#include <glm/vec3.hpp>

#include "framework/SoundEffectType.h"

namespace Delvemark {

// The one place block behaviours and damage play their sounds (hits, breaks,
// placements, doors, chests). The audio side installs a player; until it
// does, or when it is taken away, sounds are dropped silently.
class BlockSounds {
public:
    class Player {
    public:
        virtual ~Player() = default;
        virtual void PlayClip(SoundEffectType type, const glm::vec3& position) = 0;
    };

    // Not owned; none silences block sounds. Main thread only.
    static void SetPlayer(Player* player);
    static void Play(SoundEffectType type, const glm::vec3& position);

private:
    static inline Player* current = nullptr;
};

}  // namespace Delvemark
