/*
 * Plays a sound effect through the pool, using the effect's number as the clip index and as the
 * index into both pitch lists.
 */
#include "framework/AudioDatabase.h"

#include <fmt/format.h>

#include "engine/Log.h"

namespace Delvemark {

void AudioDatabase::PlayClip(SoundEffectType clip, const glm::vec3& position) {
    if (soundEffectPool == nullptr) {
        return;
    }
    const auto number = static_cast<int32_t>(clip);
    const bool known = number >= 0 && static_cast<size_t>(number) < minPitchDeviations.size() &&
                       static_cast<size_t>(number) < maxPitchDeviations.size();
    if (!known) {
        Engine::Log::Warning(fmt::format("No pitch range for sound effect {}", number));
        return;
    }
    // Set before the play, since the pool draws the pitch from these fields.
    soundEffectPool->randomPitchDeviationMin = minPitchDeviations[static_cast<size_t>(number)];
    soundEffectPool->randomPitchDeviationMax = maxPitchDeviations[static_cast<size_t>(number)];
    // No looping, and -1 keeps the pool's volume.
    soundEffectPool->PlayClip(position, number, 0, -1.0f);
}

}  // namespace Delvemark
