/*
 * Uploads a clip's samples to a device on first use and keeps the buffer under that device's
 * serial until another device asks.
 */
#include "engine/AudioClip.h"

#include <utility>

namespace Engine {

AudioClip::AudioClip(std::string name, SoundSamples sound)
    : clipName(std::move(name)), samples(std::move(sound)) {}

SoundBufferId AudioClip::BufferOn(Audio& device) const {
    if (IsEmpty()) {
        return 0;
    }
    if (loadedOn != device.Serial()) {
        loadedOn = device.Serial();
        buffer = device.CreateBuffer(samples);
    }
    return buffer;
}

}  // namespace Engine
