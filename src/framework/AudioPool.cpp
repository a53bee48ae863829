/*
 * Hands clips to idle players and, once a frame, moves the main player on to its next round or the
 * queued clip. PlayClip either starts a player or fills the single queue slot; Update then watches
 * for the main player falling silent through AdvanceMainPlayer, and runs FadeMainPlayer while a
 * fade is on. Start queues the first random clip when music is to run without end. The loop count,
 * queue slot and message flag belong to the whole pool.
 */
#include "framework/AudioPool.h"

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "framework/ExtensionMethods.h"

namespace BrennixFramework {

Engine::AudioSource* AudioPool::MainPlayer() const {
    return audioSources.empty() ? nullptr : audioSources[0];
}

const AudioPool::Clip* AudioPool::ClipAt(int32_t clipNumber) const {
    if (clipNumber < 0 || static_cast<size_t>(clipNumber) >= audioClips.size()) {
        Engine::Log::Warning(
            fmt::format("The audio pool on {} has no clip {}", gameObject().name(), clipNumber));
        return nullptr;
    }
    return &audioClips[static_cast<size_t>(clipNumber)];
}

float AudioPool::RandomPitch() {
    const float draw = ExtensionMethods::NextFloat(random);
    // With a range of 0.9 to 1.1, a draw of 0.25 gives 0.95.
    return randomPitchDeviationMin + draw * (randomPitchDeviationMax - randomPitchDeviationMin);
}

// Callers check first that audioClips is not empty.
int32_t AudioPool::RandomClipNumber() {
    return random.Next(static_cast<int32_t>(audioClips.size()));
}

void AudioPool::PlayClip(int32_t clipNumber, bool loopInfinitely) {
    PlayClip(transform().position(), clipNumber, loopInfinitely ? -1 : 1, -1.0f);
}

void AudioPool::PlayClip(const glm::vec3& position, int32_t clipNumber, int32_t loops,
                         float volumeOverride) {
    const Clip* clip = ClipAt(clipNumber);
    if (clip == nullptr) {
        return;
    }
    for (Engine::AudioSource* player : audioSources) {
        if (player == nullptr || player->isPlaying()) {
            continue;
        }
        // Zero is a real override that mutes the clip; -1 falls back to targetVolume.
        player->SetVolume(volumeOverride > -1.0f ? volumeOverride : targetVolume);
        player->transform().SetPosition(position);
        player->SetLoop(loops == -1);
        player->clip = *clip;
        player->Stop();
        player->SetPitch(RandomPitch());
        player->Play();
        loopCount = loops;
        messageSent = false;
        return;
    }
    // Every player is busy: the newest request waits for the main player.
    hasQueuedClip = true;
    queuedClip = clipNumber;
    queuedLoopCount = loops;
    messageSent = false;
}

void AudioPool::PlayFromPool(bool playQuickly) {
    Engine::AudioSource* main = MainPlayer();
    if (main == nullptr || audioClips.empty()) {
        return;
    }
    Engine::AudioSource* chosen = nullptr;
    if (!main->isPlaying()) {
        chosen = main;
    } else if (audioSources.size() > 1) {
        Engine::AudioSource* furthest = main;
        for (size_t i = 1; i < audioSources.size(); i++) {
            Engine::AudioSource* player = audioSources[i];
            if (player == nullptr) {
                continue;
            }
            if (!player->isPlaying()) {
                chosen = player;
                break;
            }
            // When all are busy at 2, 5 and 3 seconds, the second is taken over if playQuickly is
            // set; otherwise nothing plays.
            if (player->time() > furthest->time()) {
                furthest = player;
            }
        }
        if (chosen == nullptr && playQuickly) {
            chosen = furthest;
        }
    }
    if (chosen == nullptr) {
        return;
    }
    chosen->clip = audioClips[static_cast<size_t>(RandomClipNumber())];
    chosen->SetPitch(RandomPitch());
    chosen->Play();
}

void AudioPool::QueueClip(int32_t clipNumber) {
    QueueClip(clipNumber, int32_t{1});
}

void AudioPool::QueueClip(int32_t clipNumber, int32_t loops) {
    hasQueuedClip = true;
    queuedClip = clipNumber;
    queuedLoopCount = loops;
}

void AudioPool::QueueClip(int32_t clipNumber, bool looping) {
    // A queued 0 plays once, since only -1 turns looping on.
    QueueClip(clipNumber, looping ? int32_t{-1} : int32_t{0});
}

void AudioPool::PlayClipNow(int32_t clipNumber, bool looping) {
    Engine::AudioSource* main = MainPlayer();
    // Stopping the main player makes it idle, and PlayClip tries it before the others, so it takes
    // the new clip. An unknown number still leaves it stopped.
    if (main != nullptr && main->isPlaying()) {
        main->Stop();
    }
    PlayClip(clipNumber, looping);
}

void AudioPool::StopClip(int32_t clipNumber) {
    const Clip* clip = ClipAt(clipNumber);
    if (clip == nullptr) {
        return;
    }
    for (Engine::AudioSource* player : audioSources) {
        // Compares the clip object, not the number, so a clip listed twice stops under either
        // number.
        if (player != nullptr && player->isPlaying() && player->clip == *clip) {
            player->Stop();
        }
    }
}

void AudioPool::StopAllClips() {
    for (Engine::AudioSource* player : audioSources) {
        if (player != nullptr) {
            player->Stop();
        }
    }
}

void AudioPool::StopAndFade() {
    fadingOut = true;
    // Emptying the slot keeps a queued clip from starting during the fade; Update does the fading.
    hasQueuedClip = false;
}

void AudioPool::AdjustPitch(float velocity) {
    if (Engine::AudioSource* main = MainPlayer()) {
        main->SetPitch(velocity);
    }
}

float AudioPool::Volume() const {
    const Engine::AudioSource* main = MainPlayer();
    return main != nullptr ? main->volume() : targetVolume;
}

void AudioPool::SetVolume(float volume) {
    targetVolume = volume;
    for (Engine::AudioSource* player : audioSources) {
        if (player != nullptr) {
            player->SetVolume(volume);
        }
    }
}

void AudioPool::Start() {
    if (MainPlayer() == nullptr) {
        Engine::Log::Warning("The audio pool on " + gameObject().name() + " is not set");
        return;
    }
    if (playOnAwake) {
        PlayFromPool(false);
    }
    // A looping main player would not fall silent, and AdvanceMainPlayer waits for silence before
    // playing the queue.
    MainPlayer()->SetLoop(false);
    if (queueInfinitly && !audioClips.empty()) {
        QueueClip(RandomClipNumber(), int32_t{0});
    }
}

bool AudioPool::AdvanceMainPlayer() {
    Engine::AudioSource& main = *MainPlayer();
    // Silence before a first play is not an ending, so onFinishMessage does not fire yet.
    if (!main.isPlaying() && !startedPlaying) {
        return false;
    }
    startedPlaying = true;
    if (main.isPlaying()) {
        return false;
    }
    // A count of 3 replays at 3 and at 2, then stops at 1: three rounds with the first.
    if (loopCount > 1) {
        // Another round of the same clip ends the frame's work, fading too.
        loopCount--;
        main.Play();
        startedPlaying = false;
        return true;
    }
    if (hasQueuedClip) {
        // A number out of range is logged and skipped; the slot is still emptied or refilled
        // below.
        if (const Clip* clip = ClipAt(queuedClip)) {
            main.SetLoop(queuedLoopCount == -1);
            main.clip = *clip;
            main.SetPitch(RandomPitch());
            main.Play();
        }
        if (queueInfinitly && !audioClips.empty()) {
            queuedClip = RandomClipNumber();
        } else {
            hasQueuedClip = false;
        }
    } else if (onFinishMessage && !messageSent) {
        // Set before the call, so a PlayClip made inside the callback can reset it for the next
        // ending.
        messageSent = true;
        onFinishMessage();
    }
    return false;
}

void AudioPool::FadeMainPlayer() {
    Engine::AudioSource& main = *MainPlayer();
    if (main.pitch() > 0.0f) {
        // The fade lowers pitch, not volume, by 1 per second: a pitch of 1 takes about one second.
        main.SetPitch(main.pitch() - Engine::Time::deltaTime());
    }
    if (main.pitch() <= 0.0f) {
        fadingOut = false;
        main.Pause();
    }
}

void AudioPool::Update() {
    // AdvanceMainPlayer and FadeMainPlayer dereference the main player and rely on this check.
    if (MainPlayer() == nullptr) {
        return;
    }
    if (AdvanceMainPlayer()) {
        return;
    }
    if (fadingOut) {
        FadeMainPlayer();
    }
}

}  // namespace BrennixFramework
