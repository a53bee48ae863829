/*
 * Plays a clip through one voice, made at the first play and tied to the serial of the device that
 * made it. Calls on the voice first compare that serial with the current device's, so after a
 * device change the old voice is ignored and the next Play makes a new one. The settings live in
 * the component and are pushed to the voice when they change.
 */
#include "engine/AudioSource.h"

#include "engine/Transform.h"

namespace Engine {

// The voice fields keep their defaults, so destroying the copy does not end the voice of the
// original.
AudioSource::AudioSource(const AudioSource& other)
    : CloneableComponent<AudioSource>(other), clip(other.clip), settings(other.settings) {}

bool AudioSource::HasVoiceOnCurrentDevice() const {
    return voice != 0 && voiceDevice == CurrentAudio().Serial();
}

VoiceId AudioSource::Voice() {
    Audio& device = CurrentAudio();
    if (!HasVoiceOnCurrentDevice()) {
        voice = device.CreateVoice();
        voiceDevice = device.Serial();
    }
    return voice;
}

void AudioSource::ApplySettings() {
    if (HasVoiceOnCurrentDevice()) {
        CurrentAudio().Apply(voice, settings);
    }
}

void AudioSource::SetVolume(float volume) {
    settings.volume = volume;
    ApplySettings();
}

void AudioSource::SetPitch(float pitch) {
    settings.pitch = pitch;
    ApplySettings();
}

void AudioSource::SetLoop(bool loop) {
    settings.loop = loop;
    ApplySettings();
}

void AudioSource::Play() {
    if (!clip) {
        return;
    }
    Audio& device = CurrentAudio();
    const SoundBufferId buffer = clip->BufferOn(device);
    // Refreshed here because LateUpdate follows the object only while a sound plays.
    settings.position = transform().position();
    device.Play(Voice(), buffer, settings);
}

void AudioSource::Stop() {
    if (HasVoiceOnCurrentDevice()) {
        CurrentAudio().Stop(voice);
    }
}

void AudioSource::Pause() {
    if (HasVoiceOnCurrentDevice()) {
        CurrentAudio().Pause(voice);
    }
}

void AudioSource::UnPause() {
    if (HasVoiceOnCurrentDevice()) {
        CurrentAudio().Resume(voice);
    }
}

bool AudioSource::isPlaying() const {
    return HasVoiceOnCurrentDevice() && CurrentAudio().State(voice) == VoiceState::Playing;
}

float AudioSource::time() const {
    return HasVoiceOnCurrentDevice() ? CurrentAudio().PlaybackSeconds(voice) : 0.0f;
}

void AudioSource::LateUpdate() {
    if (!isPlaying()) {
        return;
    }
    const glm::vec3 position = transform().position();
    // A source that has not moved costs no device call.
    if (position != settings.position) {
        settings.position = position;
        ApplySettings();
    }
}

void AudioSource::OnDestroy() {
    if (HasVoiceOnCurrentDevice()) {
        CurrentAudio().DestroyVoice(voice);
    }
    voice = 0;
}

}  // namespace Engine
