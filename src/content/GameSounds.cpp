/*
 * Synthesises the game's sound effects from filtered noise and gliding tones, then sets up the
 * objects that play them. BuildSoundEffects shapes one set of clips per material from its voice,
 * adds the pick-up, door, chest, bench and furnace sounds, and files each clip under its effect
 * type. AddSoundEffects takes that set, loads the clips into the audio device, and connects a pool
 * of players, the audio database and the block sounds. The noise sounds share one generator, so
 * their order matters.
 */
#include "content/GameSounds.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "content/BlockSounds.h"
#include "content/SoundSynthesis.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "framework/AudioDatabase.h"
#include "framework/AudioPool.h"
#include "gameplay/BlockSounds.h"

namespace Delvemark {
namespace {

using Sounds::AddTone;
using Sounds::BandPass;
using Sounds::Crackle;
using Sounds::Envelope;
using Sounds::MixIn;
using Sounds::NoiseSource;
using Sounds::ToSamples;
using Sounds::Wave;
using S = SoundEffectType;

// The colour of a material's noise: the band it sounds in, how grainy it is,
// a ringing or knocking tone, and how loud it is beside the others.
struct MaterialVoice {
    // The limits of the band the noise is filtered to. Place lowers both for a duller sound.
    float lowHz;
    float highHz;
    float grainsPerSecond;  // 0: smooth
    float toneHz;           // 0: none
    float toneDecay;
    // Burst scales this by 0.3 before adding the tone, so wood's 0.8 ends up as 0.24.
    float toneAmount;
    float loudness;
};

MaterialVoice VoiceOf(SoundMaterial material) {
    switch (material) {
        case SoundMaterial::Stone:
            return {1200.0f, 5000.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
        case SoundMaterial::Wood:
            return {250.0f, 1500.0f, 0.0f, 210.0f, 0.035f, 0.8f, 1.0f};
        case SoundMaterial::Dirt:
            return {80.0f, 700.0f, 90.0f, 0.0f, 0.0f, 0.0f, 0.9f};
        case SoundMaterial::Sand:
            return {1500.0f, 6500.0f, 260.0f, 0.0f, 0.0f, 0.0f, 0.8f};
        case SoundMaterial::Leaves:
            return {2000.0f, 9000.0f, 140.0f, 0.0f, 0.0f, 0.0f, 0.6f};
        case SoundMaterial::Glass:
            return {3000.0f, 9000.0f, 0.0f, 2637.0f, 0.09f, 0.7f, 0.8f};
        case SoundMaterial::Wool:
            return {60.0f, 400.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f};
        case SoundMaterial::Silent:
            break;
    }
    // Reached for Silent and for any value the switch does not name. Its loudness of 0 brings the
    // output level of every sound made from it down to 0.
    return {100.0f, 1000.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
}

// One struck burst of the material's noise.
Wave Burst(const MaterialVoice& voice, NoiseSource& noise, float seconds, float attack,
           float decay) {
    Wave wave = noise.Make(seconds);
    BandPass(wave, voice.lowHz, voice.highHz);
    if (voice.grainsPerSecond > 0.0f) {
        Crackle(wave, noise, voice.grainsPerSecond);
    }
    Envelope(wave, attack, decay);
    if (voice.toneHz > 0.0f) {
        // The tone is added after the filter and the envelope, so neither touches it and it fades
        // at its own rate. In a wooden hit it decays over 0.035 against 0.022 for the noise and so
        // rings on a little. It sinks by 3 percent, for wood from 210 to about 204 Hz.
        AddTone(wave, voice.toneHz, voice.toneHz * 0.97f, voice.toneAmount * 0.3f, voice.toneDecay);
    }
    return wave;
}

Engine::SoundSamples Hit(const MaterialVoice& voice, NoiseSource& noise) {
    return ToSamples(Burst(voice, noise, 0.09f, 0.002f, 0.022f), 0.6f * voice.loudness);
}

// A few bursts that fall apart, and for glass the ring of its shards.
Engine::SoundSamples Destroy(const MaterialVoice& voice, NoiseSource& noise, bool shards) {
    // Start time in seconds and gain of each piece. The gaps widen from 0.035 to 0.065 while the
    // gains fall, so the block seems to crumble. The last piece starts at 0.19 and lasts 0.08,
    // ending at 0.27 within the buffer of 0.3 seconds.
    constexpr std::array<std::pair<float, float>, 5> pieces = {
        {{0.0f, 1.0f}, {0.035f, 0.8f}, {0.075f, 0.6f}, {0.125f, 0.45f}, {0.19f, 0.3f}}};
    Wave wave(Sounds::SampleCount(0.3f), 0.0f);
    for (const auto& [start, gain] : pieces) {
        MixIn(wave, Burst(voice, noise, 0.08f, 0.002f, 0.03f), start, gain);
    }
    if (shards) {
        for (const float hz : {3136.0f, 3951.0f, 4699.0f, 5274.0f}) {
            AddTone(wave, hz, hz, 0.12f, 0.06f, 0.02f);
        }
    }
    return ToSamples(std::move(wave), 0.8f * voice.loudness);
}

// A muffled thump of the block landing in its place.
Engine::SoundSamples Place(const MaterialVoice& voice, NoiseSource& noise) {
    Wave wave = noise.Make(0.11f);
    // Shifting the band down muffles the material while keeping its character: stone goes from
    // 1200-5000 Hz to 600-3000 Hz. The thump added below is the same for every material.
    BandPass(wave, voice.lowHz * 0.5f, voice.highHz * 0.6f);
    Envelope(wave, 0.003f, 0.03f);
    AddTone(wave, 130.0f, 80.0f, 0.4f, 0.03f);
    return ToSamples(std::move(wave), 0.6f * voice.loudness);
}

// Softer than a hit on the same material: the attack is three times as long and the level is half
// as high, 0.3 against 0.6.
Engine::SoundSamples Step(const MaterialVoice& voice, NoiseSource& noise) {
    return ToSamples(Burst(voice, noise, 0.1f, 0.006f, 0.03f), 0.3f * voice.loudness);
}

// A hinge: a rough tone that glides down, ending in a knock.
Engine::SoundSamples Creak(NoiseSource& noise, float seconds, float startHz, float endHz) {
    const MaterialVoice wood = VoiceOf(SoundMaterial::Wood);
    Wave wave = noise.Make(seconds);
    BandPass(wave, startHz * 2.0f, startHz * 8.0f);
    Crackle(wave, noise, 60.0f);
    Envelope(wave, 0.03f, seconds * 0.6f);
    for (int harmonic = 1; harmonic <= 4; harmonic++) {
        const auto h = static_cast<float>(harmonic);
        // The overtones glide in step with the ground tone and get weaker as they rise. For a
        // wooden door going from 150 to 115 Hz, the fourth runs from 600 to 460 Hz at a quarter of
        // the first one's strength.
        AddTone(wave, startHz * h, endHz * h, 0.25f / h, seconds);
    }
    MixIn(wave, Burst(wood, noise, 0.08f, 0.002f, 0.025f), seconds * 0.85f, 1.0f);
    return ToSamples(std::move(wave), 0.6f);
}

// Stone dragged over stone, ending in a thud.
Engine::SoundSamples Grind(NoiseSource& noise, float seconds) {
    const MaterialVoice stone = VoiceOf(SoundMaterial::Stone);
    Wave wave = noise.Make(seconds);
    BandPass(wave, 100.0f, 700.0f);
    Crackle(wave, noise, 40.0f);
    Envelope(wave, 0.05f, seconds * 0.7f);
    MixIn(wave, Burst(stone, noise, 0.08f, 0.002f, 0.02f), seconds * 0.9f, 0.7f);
    // Starts together with the stone burst mixed in above, giving the knock some weight. For a
    // stone door of 0.4 seconds both begin at 0.36.
    AddTone(wave, 90.0f, 60.0f, 0.3f, 0.05f, seconds * 0.9f);
    return ToSamples(std::move(wave), 0.6f);
}

// Two knocks on a wooden top.
Engine::SoundSamples BenchKnocks(NoiseSource& noise) {
    const MaterialVoice wood = VoiceOf(SoundMaterial::Wood);
    Wave wave(Sounds::SampleCount(0.25f), 0.0f);
    MixIn(wave, Burst(wood, noise, 0.09f, 0.002f, 0.025f), 0.0f, 1.0f);
    // The first knock is over after 0.09 seconds, so a short silence separates the two. Each has a
    // burst of its own, which keeps the second from being a mere copy.
    MixIn(wave, Burst(wood, noise, 0.09f, 0.002f, 0.025f), 0.12f, 0.8f);
    return ToSamples(std::move(wave), 0.6f);
}

// A furnace door: a stone scrape and the draw of the fire.
Engine::SoundSamples FurnaceDoor(NoiseSource& noise) {
    Wave wave = noise.Make(0.3f);
    BandPass(wave, 80.0f, 500.0f);
    // The slow attack lets the low draught swell up behind the scrape, which is at its loudest
    // almost at once.
    Envelope(wave, 0.08f, 0.12f);
    Wave scrape = noise.Make(0.12f);
    BandPass(scrape, 800.0f, 3000.0f);
    Crackle(scrape, noise, 50.0f);
    Envelope(scrape, 0.01f, 0.04f);
    MixIn(wave, scrape, 0.0f, 0.8f);
    return ToSamples(std::move(wave), 0.55f);
}

// A quick rising pop.
Engine::SoundSamples PickUp() {
    Wave wave(Sounds::SampleCount(0.08f), 0.0f);
    AddTone(wave, 600.0f, 1300.0f, 1.0f, 0.03f);
    // Applied after the tone, unlike in Burst, because here the attack has to soften the start of
    // the tone itself.
    Envelope(wave, 0.004f, 0.0f);
    return ToSamples(std::move(wave), 0.4f);
}

// Block behaviours and damage play their sounds through this.
class DatabaseBlockSounds final : public BlockSounds::Player {
public:
    void PlayClip(SoundEffectType type, const glm::vec3& position) override {
        // The database is looked up anew on each call, so a replaced one is picked up at once, and
        // with none present the sound is skipped.
        if (AudioDatabase::Instance != nullptr) {
            AudioDatabase::Instance->PlayClip(type, position);
        }
    }
};

struct PitchRange {
    float min;
    float max;
};
constexpr PitchRange HitPitch{0.9f, 1.1f};
constexpr PitchRange DestroyPitch{0.85f, 1.05f};
constexpr PitchRange PlacePitch{0.9f, 1.1f};
constexpr PitchRange StepPitch{0.85f, 1.15f};
constexpr PitchRange UsePitch{0.95f, 1.05f};
constexpr PitchRange PickUpPitch{0.9f, 1.3f};

// Keeps the three lists of a set in step, with the effect type's number as the index into each. A
// type that is not written keeps an empty clip pointer and a pitch range of 1 to 1. The writer
// only refers to the set, which must outlive it.
class EffectWriter {
public:
    explicit EffectWriter(SoundEffectSet& set) : set(set) {
        set.clips.resize(static_cast<size_t>(SoundEffectTypeCount));
        set.minPitchDeviations.assign(static_cast<size_t>(SoundEffectTypeCount), 1.0f);
        set.maxPitchDeviations.assign(static_cast<size_t>(SoundEffectTypeCount), 1.0f);
    }

    void Put(SoundEffectType type, Engine::SoundSamples sound, PitchRange pitch) {
        const auto index = static_cast<size_t>(type);
        set.clips[index] = std::make_shared<Engine::AudioClip>(
            fmt::format("sound effect {}", index), std::move(sound));
        set.minPitchDeviations[index] = pitch.min;
        set.maxPitchDeviations[index] = pitch.max;
    }

private:
    SoundEffectSet& set;
};

void PutMaterialSounds(EffectWriter& writer, NoiseSource& noise) {
    // Silent is left out, so no clips are made for it. The order of materials and sounds decides
    // which stretch of noise each one gets, and a change here alters the sounds that follow.
    for (SoundMaterial material :
         {SoundMaterial::Stone, SoundMaterial::Wood, SoundMaterial::Dirt, SoundMaterial::Sand,
          SoundMaterial::Leaves, SoundMaterial::Glass, SoundMaterial::Wool}) {
        const MaterialVoice voice = VoiceOf(material);
        writer.Put(HitSoundOf(material), Hit(voice, noise), HitPitch);
        writer.Put(DestroySoundOf(material),
                   Destroy(voice, noise, material == SoundMaterial::Glass), DestroyPitch);
        writer.Put(PlaceSoundOf(material), Place(voice, noise), PlacePitch);
        writer.Put(StepSoundOf(material), Step(voice, noise), StepPitch);
    }
}

}  // namespace

SoundEffectSet BuildSoundEffects() {
    SoundEffectSet set;
    EffectWriter writer(set);
    // One fixed seed: the game sounds the same on every start.
    NoiseSource noise(0x5EEDu);
    // Gives the None slot a clip without samples, so its pointer is not null.
    writer.Put(S::None, Engine::SoundSamples{Sounds::SampleRate, {}}, PitchRange{1.0f, 1.0f});
    PutMaterialSounds(writer, noise);
    const MaterialVoice dirt = VoiceOf(SoundMaterial::Dirt);
    writer.Put(S::GenericPickUp, PickUp(), PickUpPitch);
    writer.Put(S::GenericPlace, Place(dirt, noise), PlacePitch);
    writer.Put(S::GenericDestroy, Destroy(dirt, noise, false), DestroyPitch);
    writer.Put(S::DoorWood, Creak(noise, 0.32f, 150.0f, 115.0f), UsePitch);
    writer.Put(S::DoorStone, Grind(noise, 0.4f), UsePitch);
    writer.Put(S::ChestWood, Creak(noise, 0.22f, 190.0f, 150.0f), UsePitch);
    writer.Put(S::ChestStone, Grind(noise, 0.25f), UsePitch);
    writer.Put(S::CraftingBenchUse, BenchKnocks(noise), UsePitch);
    writer.Put(S::FurnaceUse, FurnaceDoor(noise), UsePitch);
    return set;
}

AudioDatabase& AddSoundEffects(SoundEffectSet effects) {
    Engine::GameObject& root = Engine::GameObject::Create("Sound Effects");
    auto& pool = root.AddComponent<BrennixFramework::AudioPool>();
    for (int i = 0; i < SoundEffectPlayers; i++) {
        Engine::GameObject& player =
            Engine::GameObject::Create(fmt::format("Sound Player {}", i), &root.transform());
        pool.audioSources.push_back(&player.AddComponent<Engine::AudioSource>());
    }
    Engine::Audio& device = Engine::CurrentAudio();
    for (const auto& clip : effects.clips) {
        // Slots that were not written hold a null pointer and are passed over.
        if (clip) {
            clip->Load(device);
        }
    }
    // This copy must be made before the same list is moved into the database below. Pool and
    // database then share the clips.
    pool.audioClips = effects.clips;
    auto& database = root.AddComponent<AudioDatabase>();
    database.soundEffectPool = &pool;
    database.clips = std::move(effects.clips);
    database.minPitchDeviations = std::move(effects.minPitchDeviations);
    database.maxPitchDeviations = std::move(effects.maxPitchDeviations);
    // Plays through whichever database is current, so it outlives every scene.
    static DatabaseBlockSounds blockSounds;
    // Only the address is passed on, so the object has to stay alive after this function returns,
    // which the static ensures.
    BlockSounds::SetPlayer(&blockSounds);
    return database;
}

}  // namespace Delvemark
