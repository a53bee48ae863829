#pragma once

#include <cstdint>
#include <string>

#include "engine/Audio.h"

namespace Engine {

// A sound as game code makes it: plain samples, uploaded to a device's buffer
// the first time it plays there (or when Load is called). Main thread only.
class AudioClip {
public:
    AudioClip(std::string name, SoundSamples sound);

    const std::string& name() const { return clipName; }
    const SoundSamples& sound() const { return samples; }
    float length() const { return samples.Seconds(); }
    bool IsEmpty() const { return samples.samples.empty(); }

    // The clip's buffer on `device`, made on first use; 0 on a silent device
    // or for an empty clip.
    SoundBufferId BufferOn(Audio& device) const;
    // Uploads now, so the first play does not pay for it.
    void Load(Audio& device) const { BufferOn(device); }

private:
    std::string clipName;
    SoundSamples samples;
    mutable uint64_t loadedOn = 0;  // the device's serial
    mutable SoundBufferId buffer = 0;
};

}  // namespace Engine
