#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Component.h"
#include "framework/Random.h"

namespace BrennixFramework {

// A small fixed set of audio players, each request taking a free one. Player
// 0 is the main player, which queueing, looping a number of times and fading
// work on. A loop count of -1 loops forever, 1 plays once and n > 1 plays n
// times on the main player. Main thread only.
class AudioPool : public Engine::CloneableComponent<AudioPool> {
public:
    using Clip = std::shared_ptr<const Engine::AudioClip>;

    // ---- configured
    // The players (not owned); each on an object of its own, which a
    // positional play moves.
    std::vector<Engine::AudioSource*> audioSources;
    std::vector<Clip> audioClips;
    // Each play draws its pitch uniformly in this range.
    float randomPitchDeviationMin = 1.0f;
    float randomPitchDeviationMax = 1.0f;
    bool playOnAwake = false;
    // Keeps a random clip queued forever (background music).
    bool queueInfinitly = false;
    // Sent once when the main player stops and nothing is queued.
    std::function<void()> onFinishMessage;

    // ---- runtime
    bool startedPlaying = false;
    bool hasQueuedClip = false;
    int32_t loopCount = 0;
    bool fadingOut = false;
    bool messageSent = false;
    float targetVolume = 1.0f;
    int32_t queuedClip = 0;
    int32_t queuedLoopCount = 0;
    // Picks pitches and random clips.
    Random random{0};

    // At the pool's own position: loop count -1 when looping, else 1.
    void PlayClip(int32_t clipNumber, bool loopInfinitely);
    // On the first idle player, moved to `position`; a volume override above
    // -1 replaces the pool's volume. With every player busy the request
    // becomes the queued clip.
    void PlayClip(const glm::vec3& position, int32_t clipNumber, int32_t loopCount,
                  float volumeOverride);
    // A random clip on the main player when idle, else on the first idle one;
    // with none idle, `playQuickly` takes over the one furthest into its clip.
    void PlayFromPool(bool playQuickly);
    void QueueClip(int32_t clipNumber);
    void QueueClip(int32_t clipNumber, int32_t loopCount);
    void QueueClip(int32_t clipNumber, bool looping);
    void PlayClipNow(int32_t clipNumber, bool looping);
    void StopClip(int32_t clipNumber);
    void StopAllClips();
    void StopAndFade();
    void AdjustPitch(float velocity);
    float Volume() const;
    void SetVolume(float volume);

    void Start() override;
    void Update() override;

private:
    Engine::AudioSource* MainPlayer() const;
    // The clip of that number; none (logged) for a number out of range.
    const Clip* ClipAt(int32_t clipNumber) const;
    float RandomPitch();
    int32_t RandomClipNumber();
    // Plays the next loop or the queued clip when the main player fell
    // silent; true when that ends the frame's work.
    bool AdvanceMainPlayer();
    void FadeMainPlayer();
};

}  // namespace BrennixFramework
