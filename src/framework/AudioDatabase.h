#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/AudioClip.h"
#include "engine/SingletonComponent.h"
#include "framework/AudioPool.h"
#include "framework/SoundEffectType.h"

namespace Delvemark {

// The game's sound effects: a clip and a pitch range per SoundEffectType,
// played at a point in the world through the pool. Main thread only.
class AudioDatabase : public Engine::SingletonComponent<AudioDatabase> {
public:
    // ---- configured
    // Not owned; its clips are `clips`, in the same order.
    BrennixFramework::AudioPool* soundEffectPool = nullptr;
    std::vector<std::shared_ptr<const Engine::AudioClip>> clips;
    std::vector<float> minPitchDeviations;
    std::vector<float> maxPitchDeviations;

    // Plays once, at its own pitch range, on the first free player; nothing
    // (logged) for an effect with no configured range.
    void PlayClip(SoundEffectType clip, const glm::vec3& position);
};

}  // namespace Delvemark
