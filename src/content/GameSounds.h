#pragma once

#include <memory>
#include <vector>

#include "engine/AudioClip.h"

namespace Delvemark {

class AudioDatabase;

// Every sound effect, made by code at start-up: a clip and a pitch range per
// SoundEffectType, indexed by it. None is an empty clip, which plays nothing.
struct SoundEffectSet {
    std::vector<std::shared_ptr<const Engine::AudioClip>> clips;
    std::vector<float> minPitchDeviations;
    std::vector<float> maxPitchDeviations;
};
SoundEffectSet BuildSoundEffects();

// How many sounds can play at once.
constexpr int SoundEffectPlayers = 12;

// The "Sound Effects" object with the audio database and its pool of
// players, each player on a child object of its own; block behaviours play
// their sounds through it. The clips are loaded into the current sound
// device at once, so no play waits for an upload.
AudioDatabase& AddSoundEffects(SoundEffectSet effects);

}  // namespace Delvemark
