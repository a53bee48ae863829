/*
 * Builds sounds as buffers of float samples that each step changes in place. SampleCount turns
 * seconds into sample counts for the other steps. Noise is drawn from a seeded generator and then
 * filtered, shaped and mixed, or tones are added to it. Samples may pass 1 on the way, because
 * ToSamples comes last and rescales the whole wave before turning it into 16-bit values.
 */
#include "content/SoundSynthesis.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Delvemark::Sounds {
namespace {

constexpr float Pi = std::numbers::pi_v<float>;
// The last few milliseconds fade to silence.
constexpr float EndFadeSeconds = 0.004f;

// The coefficients are already divided by a0, so Run needs no division. The history starts at zero
// on each call, so one wave leaves nothing behind for the next.
struct Biquad {
    float b0, b1, b2, a1, a2;

    void Run(Wave& wave) const {
        float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
        for (float& sample : wave) {
            const float x0 = sample;
            const float y0 = b0 * x0 + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            // The older value moves first; the other way round, both history slots would hold the
            // same sample.
            x2 = x1;
            x1 = x0;
            y2 = y1;
            y1 = y0;
            sample = y0;
        }
    }
};

// Cutoffs past the top of the band are held just below it.
float Omega(float hz) {
    const float nyquist = static_cast<float>(SampleRate) * 0.5f;
    // At 22050 Hz the band ends at 11025 Hz, so the highest cutoff is about 10474 Hz.
    return 2.0f * Pi * std::clamp(hz, 10.0f, nyquist * 0.95f) / static_cast<float>(SampleRate);
}

// The three b terms add up to the same sum as 1 + a1 + a2, so a constant level passes unchanged.
Biquad LowPassFilter(float hz, float q) {
    const float w = Omega(hz);
    const float alpha = std::sin(w) / (2.0f * q);
    const float cosine = std::cos(w);
    const float a0 = 1.0f + alpha;
    return {(1.0f - cosine) / 2.0f / a0, (1.0f - cosine) / a0, (1.0f - cosine) / 2.0f / a0,
            -2.0f * cosine / a0, (1.0f - alpha) / a0};
}

// Here the b terms cancel out, so a constant offset is removed.
Biquad HighPassFilter(float hz, float q) {
    const float w = Omega(hz);
    const float alpha = std::sin(w) / (2.0f * q);
    const float cosine = std::cos(w);
    const float a0 = 1.0f + alpha;
    return {(1.0f + cosine) / 2.0f / a0, -(1.0f + cosine) / a0, (1.0f + cosine) / 2.0f / a0,
            -2.0f * cosine / a0, (1.0f - alpha) / a0};
}

// This q, about 1 / sqrt(2), gives the flattest pass band, with no bump at the cutoff.
constexpr float Butterworth = 0.7071f;

}  // namespace

// Rounds down, and negative times give 0: 0.004 s is 88.2 samples, so 88.
size_t SampleCount(float seconds) {
    return static_cast<size_t>(std::max(0.0f, seconds) * static_cast<float>(SampleRate));
}

float NoiseSource::Next() {
    // xorshift32: quick, and the same on every machine.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Dividing by 2^31 maps the state to 0..2, and the subtraction centres it: 2^31 itself becomes
    // 0.
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
}

// Each call carries on from the same state, so reordering calls on one source changes the sounds
// made.
Wave NoiseSource::Make(float seconds) {
    Wave wave(SampleCount(seconds));
    for (float& sample : wave) {
        sample = Next();
    }
    return wave;
}

void LowPass(Wave& wave, float cutoffHz) {
    LowPassFilter(cutoffHz, Butterworth).Run(wave);
}

void HighPass(Wave& wave, float cutoffHz) {
    HighPassFilter(cutoffHz, Butterworth).Run(wave);
}

void BandPass(Wave& wave, float lowHz, float highHz) {
    HighPass(wave, lowHz);
    LowPass(wave, highHz);
}

// With no attack the rising branch is never entered, so nothing is divided by zero. A decay of 0
// or less holds full level after the rise.
void Envelope(Wave& wave, float attack, float decay) {
    const float rate = static_cast<float>(SampleRate);
    const size_t rising = SampleCount(attack);
    // The fall is kept as a running product: one exp per sound, not per sample.
    const float fallPerSample = decay > 0.0f ? std::exp(-1.0f / (decay * rate)) : 1.0f;
    float fall = 1.0f;
    for (size_t i = 0; i < wave.size(); i++) {
        if (i < rising) {
            wave[i] *= static_cast<float>(i) / static_cast<float>(rising);
        } else {
            wave[i] *= fall;
            fall *= fallPerSample;
        }
    }
}

void Crackle(Wave& wave, NoiseSource& noise, float grainsPerSecond) {
    // 100 grains per second give 220 samples each. Rates below 1 count as 1, and the minimum
    // length of 1 keeps the modulo below valid.
    const size_t grainLength =
        std::max<size_t>(1, SampleCount(1.0f / std::max(1.0f, grainsPerSecond)));
    float strength = 1.0f;
    for (size_t i = 0; i < wave.size(); i++) {
        if (i % grainLength == 0) {
            const float draw = noise.Next();
            // Only the size of the draw counts, so strengths lie between 0.25 and 1.
            strength = 0.25f + 0.75f * std::abs(draw);
        }
        // Each grain starts hard and dies away, like a crushed grain of sand.
        const float within = static_cast<float>(i % grainLength) / static_cast<float>(grainLength);
        wave[i] *= strength * (1.0f - 0.8f * within);
    }
}

void AddTone(Wave& wave, float startHz, float endHz, float amplitude, float decay, float start) {
    const float rate = static_cast<float>(SampleRate);
    const size_t first = SampleCount(start);
    const float glideSamples = std::max(static_cast<float>(wave.size()), 1.0f);
    const float fallPerSample = decay > 0.0f ? std::exp(-1.0f / (decay * rate)) : 1.0f;
    float fall = 1.0f;
    float phase = 0.0f;
    for (size_t i = first; i < wave.size(); i++) {
        const float along = std::min(1.0f, static_cast<float>(i - first) / glideSamples);
        const float hz = startHz + (endHz - startHz) * along;
        // Adding up the phase step by step keeps the sine unbroken while its frequency glides.
        phase += 2.0f * Pi * hz / rate;
        if (phase > 2.0f * Pi) {
            phase -= 2.0f * Pi;
        }
        wave[i] += amplitude * fall * std::sin(phase);
        fall *= fallPerSample;
    }
}

// The wave grows when needed, so the end of `other` is not cut off.
void MixIn(Wave& wave, const Wave& other, float start, float gain) {
    const size_t first = SampleCount(start);
    if (wave.size() < first + other.size()) {
        wave.resize(first + other.size(), 0.0f);
    }
    for (size_t i = 0; i < other.size(); i++) {
        wave[first + i] += gain * other[i];
    }
}

Engine::SoundSamples ToSamples(Wave wave, float peak) {
    Engine::SoundSamples sound;
    sound.sampleRate = SampleRate;
    // A wave shorter than the fade is faded over its whole length.
    const size_t fade = std::min(wave.size(), SampleCount(EndFadeSeconds));
    for (size_t i = 0; i < fade; i++) {
        wave[wave.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    }
    // Measured after the fade, so a peak that the fade lowered does not set the scale. A silent
    // wave gets scale 0 instead of a division by zero.
    float loudest = 0.0f;
    for (float sample : wave) {
        loudest = std::max(loudest, std::abs(sample));
    }
    const float scale = loudest > 0.0f ? std::clamp(peak, 0.0f, 1.0f) / loudest : 0.0f;
    sound.samples.reserve(wave.size());
    for (float sample : wave) {
        sound.samples.push_back(static_cast<int16_t>(std::lround(sample * scale * 32767.0f)));
    }
    return sound;
}

}  // namespace Delvemark::Sounds
