#pragma once

#include <memory>

#include "engine/Audio.h"
#include "engine/AudioClip.h"
#include "engine/Component.h"

namespace Engine {

// A positional sound emitter on a scene object: plays its clip where its
// object is, through the current runtime's device, and follows the object
// while it plays. Main thread only.
class AudioSource : public CloneableComponent<AudioSource> {
public:
    AudioSource() = default;
    // A copy plays the same clip the same way, on a voice of its own.
    AudioSource(const AudioSource& other);

    std::shared_ptr<const AudioClip> clip;

    float volume() const { return settings.volume; }
    void SetVolume(float volume);
    float pitch() const { return settings.pitch; }
    void SetPitch(float pitch);
    bool loop() const { return settings.loop; }
    void SetLoop(bool loop);

    // From the beginning of the clip; nothing without a clip.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const;
    // Seconds into the clip.
    float time() const;

    void LateUpdate() override;
    void OnDestroy() override;

private:
    // The voice, on the current device; made when first needed.
    VoiceId Voice();
    bool HasVoiceOnCurrentDevice() const;
    void ApplySettings();

    VoiceSettings settings;
    VoiceId voice = 0;
    uint64_t voiceDevice = 0;  // serial of the device that made the voice
};

}  // namespace Engine
