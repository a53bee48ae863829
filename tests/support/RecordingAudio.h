/*
 * Lets tests check sound logic by reading plain fields in place of listening. Play, Pause, Resume
 * and Stop only move a voice between three states, and no time passes on its own. The map holds
 * what each voice is doing now, while the list of plays only grows, so an earlier play can still
 * be read after its voice has been given another sound.
 */
#pragma once

// A sound device that plays nothing and remembers everything: the buffers it
// was given, every play with its settings, and the listener. Voices play
// until the test finishes them.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "engine/Audio.h"

namespace TestSupport {

class RecordingAudio final : public Engine::Audio {
public:
    struct Voice {
        Engine::VoiceState state = Engine::VoiceState::Stopped;
        Engine::SoundBufferId buffer = 0;
        Engine::VoiceSettings settings;
        // No method here advances it: it stays 0 unless a test sets it, and Play puts it back to
        // 0.
        float seconds = 0.0f;
    };
    struct PlayCall {
        Engine::VoiceId voice;
        Engine::SoundBufferId buffer;
        Engine::VoiceSettings settings;
    };

    std::vector<size_t> bufferLengths;  // samples, by buffer id - 1
    std::map<Engine::VoiceId, Voice> voices;
    std::vector<PlayCall> plays;
    Engine::ListenerPose listener;
    // Counts every call, even one that sets the same pose again.
    int listenerMoves = 0;

    bool IsAvailable() const override { return true; }
    std::string DeviceName() const override { return "recording"; }
    Engine::SoundBufferId CreateBuffer(const Engine::SoundSamples& sound) override {
        bufferLengths.push_back(sound.samples.size());
        // Taken after the push, so the first buffer gets id 1 and its length is at index 0. That
        // keeps 0 free to mean no buffer in Play.
        return static_cast<Engine::SoundBufferId>(bufferLengths.size());
    }
    Engine::VoiceId CreateVoice() override {
        const auto voice = static_cast<Engine::VoiceId>(voices.size() + 1);
        voices[voice] = Voice{};
        return voice;
    }
    void DestroyVoice(Engine::VoiceId voice) override { voices.erase(voice); }
    void Play(Engine::VoiceId voice, Engine::SoundBufferId buffer,
              const Engine::VoiceSettings& settings) override {
        Voice& played = voices[voice];
        // Replaces the whole voice, so nothing of the sound before it remains. A play with buffer
        // 0 leaves the voice stopped but is still recorded below.
        played = Voice{buffer != 0 ? Engine::VoiceState::Playing : Engine::VoiceState::Stopped,
                       buffer, settings, 0.0f};
        plays.push_back({voice, buffer, settings});
    }
    void Apply(Engine::VoiceId voice, const Engine::VoiceSettings& settings) override {
        // Changes only the live voice; the entry in the list of plays keeps the settings the sound
        // started with.
        voices[voice].settings = settings;
    }
    void Stop(Engine::VoiceId voice) override { voices[voice].state = Engine::VoiceState::Stopped; }
    void Pause(Engine::VoiceId voice) override {
        // Only a playing voice can be paused; otherwise a stopped one could be brought to life by
        // Pause and then Resume.
        if (voices[voice].state == Engine::VoiceState::Playing) {
            voices[voice].state = Engine::VoiceState::Paused;
        }
    }
    void Resume(Engine::VoiceId voice) override {
        if (voices[voice].state == Engine::VoiceState::Paused) {
            voices[voice].state = Engine::VoiceState::Playing;
        }
    }
    Engine::VoiceState State(Engine::VoiceId voice) const override {
        // Uses find because the subscript operator would add a missing voice; an unknown voice
        // reads as stopped.
        const auto found = voices.find(voice);
        return found == voices.end() ? Engine::VoiceState::Stopped : found->second.state;
    }
    float PlaybackSeconds(Engine::VoiceId voice) const override {
        const auto found = voices.find(voice);
        return found == voices.end() ? 0.0f : found->second.seconds;
    }
    void SetListener(const Engine::ListenerPose& pose) override {
        listener = pose;
        listenerMoves++;
    }

    // Every playing voice reaches the end of its clip.
    void FinishAll() {
        for (auto& [id, voice] : voices) {
            // Paused voices are left as they are and can still be resumed.
            if (voice.state == Engine::VoiceState::Playing) {
                voice.state = Engine::VoiceState::Stopped;
            }
        }
    }
    int PlayingCount() const {
        int count = 0;
        for (const auto& [id, voice] : voices) {
            count += voice.state == Engine::VoiceState::Playing ? 1 : 0;
        }
        return count;
    }
};

}  // namespace TestSupport
