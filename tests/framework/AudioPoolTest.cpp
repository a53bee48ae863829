/*
 * Tests the audio pool against a recording device, where each play leaves a record of its buffer,
 * voice and settings. PoolRig builds the pool and owns the frame loop. Time passes only when a
 * test runs frames, and a playing clip goes on until the test tells the device to finish it, so
 * queueing, looping and fading can be followed step by step. The last test plays effects through
 * the audio database on top of the same pool.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Clock.h"
#include "engine/FrameLoop.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"
#include "framework/AudioDatabase.h"
#include "framework/AudioPool.h"
#include "framework/SoundEffectType.h"
#include "support/RecordingAudio.h"

namespace {

using BrennixFramework::AudioPool;
using Engine::AudioSource;

// The three coordinates differ from each other and from zero, so swapped axes or a position left
// at its default would show.
const glm::vec3 Somewhere{4.0f, 5.0f, 6.0f};

// A pool of a few players over three clips, on a recording device; clip i is
// i + 1 samples long, which is how a recorded play tells which clip it was.
// Frames last 0.25 s. Players get their voices in order of first use, so
// player i plays on voice i + 1 once each has played.
struct PoolRig {
    explicit PoolRig(int players) {
        // The device is in place before any player is created, so that no play can miss the
        // recorder.
        runtime.audio = &device;
        Engine::GameObject& root = Engine::GameObject::Create("Effects");
        pool = &root.AddComponent<AudioPool>();
        for (int i = 0; i < players; i++) {
            Engine::GameObject& child =
                Engine::GameObject::Create("Player " + std::to_string(i), &root.transform());
            // Order matters here: the first player in the list is the pool's main one, which
            // handles queued clips, loop counts and fading.
            pool->audioSources.push_back(&child.AddComponent<AudioSource>());
        }
        for (size_t length = 1; length <= 3; length++) {
            Engine::SoundSamples sound;
            sound.samples.assign(length, int16_t{1000});
            pool->audioClips.push_back(std::make_shared<Engine::AudioClip>("clip", sound));
        }
        // The new components get their first frame before a test calls them.
        loop.RunFrame();
    }
    ~PoolRig() { loop.Shutdown(); }

    void RunFrames(int count) {
        for (int i = 0; i < count; i++) {
            loop.RunFrame();
        }
    }
    size_t ClipOf(const TestSupport::RecordingAudio::PlayCall& play) const {
        // Buffer numbers start at 1 while the list starts at 0. The clip is told by length because
        // buffers need not be numbered in clip order: a play of clip 2 has a buffer of 3 samples,
        // and 3 - 1 = 2.
        return device.bufferLengths.at(play.buffer - 1) - 1;
    }
    AudioSource& Player(size_t index) const { return *pool->audioSources.at(index); }
    std::vector<bool> Playing() const {
        std::vector<bool> playing;
        for (AudioSource* player : pool->audioSources) {
            playing.push_back(player->isPlaying());
        }
        return playing;
    }

    // Declared before the runtime, which keeps its address, and so destroyed after it. In the same
    // way the clock comes before the loop that is built on it.
    TestSupport::RecordingAudio device;
    Engine::Runtime runtime;
    Engine::FixedClock clock{0.25};
    Engine::FrameLoop loop{clock};
    AudioPool* pool = nullptr;
};

TEST(AudioPool, APositionalPlayTakesTheFirstIdlePlayerAndSetsItUp) {
    PoolRig rig(3);
    AudioPool* pool = rig.pool;
    auto& device = rig.device;
    pool->randomPitchDeviationMin = 0.8f;
    pool->randomPitchDeviationMax = 1.2f;
    pool->SetVolume(0.5f);

    // The arguments after the position are clip, loop count and volume. A loop count of 0 plays
    // once, and a volume of -1 means the pool's own, here 0.5.
    pool->PlayClip(Somewhere, 1, 0, -1.0f);
    pool->PlayClip(glm::vec3(-1.0f), 2, -1, 0.25f);

    ASSERT_EQ(device.plays.size(), 2u);
    EXPECT_EQ(rig.Playing(), (std::vector<bool>{true, true, false}));
    const auto& first = device.plays[0];
    EXPECT_EQ(rig.ClipOf(first), 1u);
    EXPECT_EQ(first.settings.position, Somewhere);
    EXPECT_EQ(rig.Player(0).transform().position(), Somewhere);
    EXPECT_FLOAT_EQ(first.settings.volume, 0.5f);  // the pool's volume
    EXPECT_FALSE(first.settings.loop);
    // The pitch is picked at random for each play, so the test can only check that it lies in the
    // range.
    EXPECT_GE(rig.Player(0).pitch(), 0.8f);
    EXPECT_LE(rig.Player(0).pitch(), 1.2f);
    const auto& second = device.plays[1];
    EXPECT_EQ(rig.ClipOf(second), 2u);
    EXPECT_FLOAT_EQ(second.settings.volume, 0.25f);  // the override
    EXPECT_TRUE(second.settings.loop);               // loop count -1
}

TEST(AudioPool, ABurstKeepsOnlyTheNewestRequestAndPlaysItWhenTheMainPlayerFallsSilent) {
    PoolRig rig(2);
    AudioPool* pool = rig.pool;
    auto& device = rig.device;
    pool->PlayClip(Somewhere, 0, 0, -1.0f);
    // Both players are now busy, so the next two requests have nowhere to go.
    pool->PlayClip(Somewhere, 0, 0, -1.0f);
    pool->PlayClip(Somewhere, 1, 0, -1.0f);  // waits
    pool->PlayClip(Somewhere, 2, 0, -1.0f);  // replaces the waiting one
    EXPECT_EQ(device.plays.size(), 2u);
    EXPECT_TRUE(pool->hasQueuedClip);
    EXPECT_EQ(pool->queuedClip, 2);

    rig.RunFrames(2);  // still playing: the queue waits
    EXPECT_EQ(device.plays.size(), 2u);
    device.FinishAll();
    // The waiting clip is started by a frame, not by the finish itself. Both players are silent by
    // now, and the main one takes it.
    rig.RunFrames(1);
    ASSERT_EQ(device.plays.size(), 3u);
    EXPECT_EQ(rig.ClipOf(device.plays[2]), 2u);
    EXPECT_EQ(rig.Playing(), (std::vector<bool>{true, false}));
    EXPECT_FALSE(pool->hasQueuedClip);
    device.FinishAll();
    rig.RunFrames(2);
    EXPECT_EQ(device.plays.size(), 3u);  // played once, not again
}

TEST(AudioPool, ALoopCountPlaysTheMainPlayerThatManyTimesThenSendsTheFinishOnce) {
    PoolRig rig(2);
    AudioPool* pool = rig.pool;
    auto& device = rig.device;
    int finished = 0;
    pool->onFinishMessage = [&finished] { finished++; };
    pool->PlayClip(Somewhere, 1, 3, -1.0f);
    // PlayClip makes the first play, and the frames after a finish make the other two. Four rounds
    // for three plays leave one to spare, which would reveal a fourth play or a second message.
    for (int round = 0; round < 4; round++) {
        rig.RunFrames(1);
        device.FinishAll();
        rig.RunFrames(1);
    }
    EXPECT_EQ(device.plays.size(), 3u);
    EXPECT_EQ(finished, 1);
}

struct PickCase {
    const char* name;
    int players;
    int busy;  // the first `busy` players are playing
    bool playQuickly;
    int expected;  // the player that gets the clip, -1: none
};

TEST(AudioPool, PlayingFromThePoolPicksTheMainThenAnIdleThenTheFurthestAlong) {
    const PickCase cases[] = {
        {"main idle", 3, 0, false, 0},
        {"main busy, one idle", 3, 1, false, 1},
        {"all busy, not quickly", 3, 3, false, -1},
        {"all busy, quickly: the one furthest into its clip", 3, 3, true, 1},
        {"a single busy player", 1, 1, true, -1},
    };
    for (const PickCase& pick : cases) {
        SCOPED_TRACE(pick.name);
        PoolRig rig(pick.players);
        for (int i = 0; i < pick.busy; i++) {
            rig.pool->PlayClip(Somewhere, 0, 0, -1.0f);
        }
        for (int i = 0; i < pick.busy; i++) {
            // Voice numbers are one above player numbers, so player 1 is 0.9 s into its clip and
            // the others 0.1 s. When all are busy and the play must be quick, player 1 is
            // therefore the one to take over.
            rig.device.voices[static_cast<Engine::VoiceId>(i + 1)].seconds = i == 1 ? 0.9f : 0.1f;
        }
        const size_t before = rig.device.plays.size();
        rig.pool->PlayFromPool(pick.playQuickly);
        if (pick.expected < 0) {
            EXPECT_EQ(rig.device.plays.size(), before);
        } else {
            ASSERT_EQ(rig.device.plays.size(), before + 1);
            // A player keeps its voice once it has one, and an idle player that has not played yet
            // gets the next number. Player 1 is thus on voice 2 whether it was idle or taken over.
            EXPECT_EQ(rig.device.plays.back().voice,
                      static_cast<Engine::VoiceId>(pick.expected + 1));
        }
    }
}

TEST(AudioPool, FadingLowersTheMainPlayersPitchByTheFrameTimeThenPausesIt) {
    PoolRig rig(2);
    // Looping without end keeps the clip from finishing by itself during the fade.
    rig.pool->PlayClip(Somewhere, 0, -1, -1.0f);
    rig.pool->AdjustPitch(0.6f);
    rig.pool->QueueClip(1);
    rig.pool->StopAndFade();
    // A fade also drops the waiting clip, which would otherwise start once the main player fell
    // silent.
    EXPECT_FALSE(rig.pool->hasQueuedClip);
    rig.RunFrames(1);
    // One frame of 0.25 s takes the pitch from 0.6 to 0.35. The next leaves 0.1, and the third
    // would go below zero, which is where the player is paused.
    EXPECT_NEAR(rig.Player(0).pitch(), 0.35f, 1e-5f);
    EXPECT_TRUE(rig.Player(0).isPlaying());
    rig.RunFrames(2);
    EXPECT_FALSE(rig.pool->fadingOut);
    // Voices are looked up by number, not by position, so 1 is the main player's.
    EXPECT_EQ(rig.device.voices[1].state, Engine::VoiceState::Paused);
}

TEST(AudioPool, StoppingAClipStopsOnlyItsPlayersAndTheVolumeReachesEveryPlayer) {
    PoolRig rig(3);
    rig.pool->PlayClip(Somewhere, 0, 0, -1.0f);
    rig.pool->PlayClip(Somewhere, 1, 0, -1.0f);
    rig.pool->PlayClip(Somewhere, 0, 0, -1.0f);
    rig.pool->StopClip(0);
    // Players 0 and 2 had clip 0 and player 1 had clip 1, so just the middle one plays on.
    EXPECT_EQ(rig.Playing(), (std::vector<bool>{false, true, false}));
    rig.pool->SetVolume(0.3f);
    EXPECT_FLOAT_EQ(rig.pool->Volume(), 0.3f);
    // The new volume has to reach a voice that is already playing, not just later plays.
    EXPECT_FLOAT_EQ(rig.device.voices[2].settings.volume, 0.3f);
    rig.pool->StopAllClips();
    EXPECT_EQ(rig.device.PlayingCount(), 0);
}

TEST(AudioPool, BadSetupIsLoggedAndPlaysNothing) {
    Engine::LogCapture log;
    PoolRig rig(1);
    // With three clips, 3 is the first number past the end. It and -1 must each be refused with
    // one message.
    rig.pool->PlayClip(Somewhere, 3, 0, -1.0f);
    rig.pool->PlayClip(Somewhere, -1, 0, -1.0f);
    EXPECT_TRUE(rig.device.plays.empty());
    EXPECT_EQ(log.CountContaining("The audio pool on Effects has no clip"), 2u);

    Engine::GameObject::Create("Empty Pool").AddComponent<AudioPool>().playOnAwake = true;
    // This pool has neither players nor clips. Its warning comes from the frames, so the flag can
    // still be set after the component is added.
    rig.RunFrames(2);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "The audio pool on Empty Pool is not set"));
}

TEST(AudioDatabase, PlaysAnEffectAtItsOwnPitchRangeAndRefusesAnUnknownOne) {
    Engine::LogCapture log;
    PoolRig rig(2);
    auto& database =
        Engine::GameObject::Create("Database").AddComponent<Delvemark::AudioDatabase>();
    database.soundEffectPool = rig.pool;
    database.clips = rig.pool->audioClips;
    database.minPitchDeviations = {1.0f, 0.5f, 1.5f};
    // Lowest and highest are equal for each effect, which leaves nothing to chance: effect 2 must
    // play at exactly 1.5.
    database.maxPitchDeviations = {1.0f, 0.5f, 1.5f};
    // The shared instance is checked after a frame has run, once the database has had its start.
    rig.RunFrames(1);
    ASSERT_EQ(Delvemark::AudioDatabase::Instance, &database);

    database.PlayClip(static_cast<Delvemark::SoundEffectType>(2), Somewhere);
    ASSERT_EQ(rig.device.plays.size(), 1u);
    EXPECT_EQ(rig.ClipOf(rig.device.plays[0]), 2u);
    EXPECT_FLOAT_EQ(rig.Player(0).pitch(), 1.5f);
    EXPECT_EQ(rig.pool->loopCount, 0);

    // This value has no entry in the pitch lists, so it must end in a warning and no new play.
    database.PlayClip(Delvemark::SoundEffectType::Last, Somewhere);
    EXPECT_EQ(rig.device.plays.size(), 1u);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "No pitch range for sound effect"));
}

}  // namespace
