#pragma once

#include <cstdint>
#include <vector>

#include "engine/Audio.h"

namespace Delvemark::Sounds {

// Every sound is made at this rate: enough for the brightest of them (glass
// rings up to about 5 kHz) at half the memory of CD rate.
constexpr int SampleRate = 22050;

// A sound being made: samples around -1..1.
using Wave = std::vector<float>;

size_t SampleCount(float seconds);

// White noise from a small seeded generator, so every start makes the same sounds.
class NoiseSource {
public:
    explicit NoiseSource(uint32_t seed) : state(seed != 0 ? seed : 1u) {}
    float Next();  // -1..1
    Wave Make(float seconds);

private:
    uint32_t state;
};

// Two-pole filters (the usual biquad forms), run in place.
void LowPass(Wave& wave, float cutoffHz);
void HighPass(Wave& wave, float cutoffHz);
void BandPass(Wave& wave, float lowHz, float highHz);

// A linear rise over `attack` seconds, then an exponential fall with the
// time constant `decay`.
void Envelope(Wave& wave, float attack, float decay);
// Rough amplitude: `grains` bursts per second of random strength, the crunch
// of sand, snow and leaves.
void Crackle(Wave& wave, NoiseSource& noise, float grainsPerSecond);
// A decaying sine from `start` seconds, its frequency gliding linearly to
// `endHz` over the sound.
void AddTone(Wave& wave, float startHz, float endHz, float amplitude, float decay,
             float start = 0.0f);
// Mixes `other` in, `start` seconds into `wave`, scaled.
void MixIn(Wave& wave, const Wave& other, float start, float gain);

// Scaled so the loudest sample is `peak` (0..1), with a short fade at the
// end so it never clicks off.
Engine::SoundSamples ToSamples(Wave wave, float peak);

}  // namespace Delvemark::Sounds
