#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace Engine {

// One mono sound, 16-bit samples.
struct SoundSamples {
    int sampleRate = 44100;
    std::vector<int16_t> samples;

    float Seconds() const {
        return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate)
                              : 0.0f;
    }
};

// Handles of a device's sound buffers and voices; 0 is "none".
using SoundBufferId = uint32_t;
using VoiceId = uint32_t;

enum class VoiceState { Stopped, Playing, Paused };

// How a voice plays: where in the world, how fast (pitch 1 is as recorded)
// and how loud (0..1).
struct VoiceSettings {
    glm::vec3 position{0.0f};
    float pitch = 1.0f;
    float volume = 1.0f;
    bool loop = false;
};

// Where the ears are, in world space: the game's left-handed axes (+z
// forward, +y up, +x right).
struct ListenerPose {
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
};

// The sound device. Buffers hold sounds; voices play one buffer each at a
// point in the world, heard from the listener. Main thread only. A device
// that cannot play (none found, or the null one) accepts every call and stays
// silent: its buffers and voices are 0 and every voice is stopped.
class Audio {
public:
    Audio();
    // A device that goes while it is the current runtime's leaves it silent
    // rather than pointing at nothing.
    virtual ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    virtual bool IsAvailable() const = 0;
    virtual std::string DeviceName() const = 0;

    virtual SoundBufferId CreateBuffer(const SoundSamples& sound) = 0;
    virtual VoiceId CreateVoice() = 0;
    virtual void DestroyVoice(VoiceId voice) = 0;

    // Starts the buffer from its beginning.
    virtual void Play(VoiceId voice, SoundBufferId buffer, const VoiceSettings& settings) = 0;
    // Changes a voice while it plays (a moving source, a pitch that fades).
    virtual void Apply(VoiceId voice, const VoiceSettings& settings) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void Pause(VoiceId voice) = 0;
    virtual void Resume(VoiceId voice) = 0;
    virtual VoiceState State(VoiceId voice) const = 0;
    // Seconds into the buffer the voice has played.
    virtual float PlaybackSeconds(VoiceId voice) const = 0;

    virtual void SetListener(const ListenerPose& pose) = 0;

    // Distinguishes devices, so a buffer made on one is never used on another
    // that happens to live at the same address later.
    uint64_t Serial() const { return serial; }

private:
    uint64_t serial;
};

// The silent device.
class NullAudio final : public Audio {
public:
    bool IsAvailable() const override { return false; }
    std::string DeviceName() const override { return "none"; }
    SoundBufferId CreateBuffer(const SoundSamples&) override { return 0; }
    VoiceId CreateVoice() override { return 0; }
    void DestroyVoice(VoiceId) override {}
    void Play(VoiceId, SoundBufferId, const VoiceSettings&) override {}
    void Apply(VoiceId, const VoiceSettings&) override {}
    void Stop(VoiceId) override {}
    void Pause(VoiceId) override {}
    void Resume(VoiceId) override {}
    VoiceState State(VoiceId) const override { return VoiceState::Stopped; }
    float PlaybackSeconds(VoiceId) const override { return 0.0f; }
    void SetListener(const ListenerPose&) override {}
};

// The device of the current runtime; the silent one when none was given.
Audio& CurrentAudio();
// Makes `device` the current runtime's device (not owned; null: silent).
void SetCurrentAudio(Audio* device);

}  // namespace Engine
