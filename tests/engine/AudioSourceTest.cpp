/*
 * Checks sound sources against a recording device that keeps uploads, plays, live voices and the
 * listener for inspection. A source takes its position from its object, uploads its clip to the
 * device when first needed and then starts a voice; frames run by the fixture carry later movement
 * to the voice and the listener. The remaining tests cover lifetimes: a device that dies before
 * its sources, and one clip used on several devices.
 */
#include <gtest/gtest.h>

#include <memory>

#include <glm/vec3.hpp>

#include "engine/Audio.h"
#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "support/EngineFixture.h"
#include "support/RecordingAudio.h"

namespace {

class AudioSourceTest : public TestSupport::EngineFixture {
protected:
    // The runtime holds a plain pointer to the device and does not own it.
    AudioSourceTest() { runtime.audio = &device; }

    // Each call makes a separate clip, so a test that counts uploads must keep and reuse the one
    // it got. A length of 0 gives an empty clip.
    std::shared_ptr<Engine::AudioClip> Clip(size_t length) const {
        Engine::SoundSamples sound;
        sound.samples.assign(length, int16_t{500});
        return std::make_shared<Engine::AudioClip>("clip", sound);
    }

    // Declared in the derived class, so it is destroyed before the runtime it is registered with,
    // the same order that the device-goes-first test covers.
    TestSupport::RecordingAudio device;
};

TEST_F(AudioSourceTest, TheListenerFollowsTheMainCamera) {
    Engine::GameObject& eyes = Engine::GameObject::Create("Camera");
    eyes.AddComponent<Engine::Camera>();
    eyes.transform().SetPosition(glm::vec3(1.0f, 2.0f, 3.0f));
    // A yaw of 90 degrees turns forward from +z to +x and leaves up alone, which is what the
    // listener is expected to report.
    eyes.transform().SetEulerAngles(glm::vec3(0.0f, 90.0f, 0.0f));
    RunFrames(1);
    EXPECT_EQ(device.listener.position, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_NEAR(device.listener.forward.x, 1.0f, 1e-5f);
    EXPECT_NEAR(device.listener.up.y, 1.0f, 1e-5f);
    eyes.transform().SetPosition(glm::vec3(7.0f, 2.0f, 3.0f));
    RunFrames(1);
    EXPECT_EQ(device.listener.position, glm::vec3(7.0f, 2.0f, 3.0f));
}

TEST_F(AudioSourceTest, ASourcePlaysWhereItsObjectIsFollowsItAndUploadsItsClipOnce) {
    Engine::GameObject& emitter = Engine::GameObject::Create("Emitter");
    emitter.transform().SetPosition(glm::vec3(5.0f, 0.0f, 0.0f));
    auto& source = emitter.AddComponent<Engine::AudioSource>();
    source.Play();  // no clip: nothing
    EXPECT_TRUE(device.plays.empty());

    source.clip = Clip(10);
    source.SetPitch(1.25f);
    source.Play();
    source.Play();
    ASSERT_EQ(device.plays.size(), 2u);
    // Two plays share one buffer: the second finds the clip already on the device.
    EXPECT_EQ(device.bufferLengths.size(), 1u);  // uploaded once
    EXPECT_EQ(device.plays[0].settings.position, glm::vec3(5.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(device.plays[0].settings.pitch, 1.25f);
    EXPECT_TRUE(source.isPlaying());

    emitter.transform().SetPosition(glm::vec3(6.0f, 0.0f, 0.0f));
    // A moved object reaches its voice when a frame runs, while SetVolume below acts on the voice
    // at once.
    RunFrames(1);
    // This is the voice of the first Play, so the checks also show that a later Play does not stop
    // it from following the source.
    const Engine::VoiceId voice = device.plays[0].voice;
    EXPECT_EQ(device.voices[voice].settings.position, glm::vec3(6.0f, 0.0f, 0.0f));
    source.SetVolume(0.5f);
    EXPECT_FLOAT_EQ(device.voices[voice].settings.volume, 0.5f);

    // An empty clip plays nothing, and an empty clip is never uploaded.
    source.clip = Clip(0);
    source.Play();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(device.bufferLengths.size(), 1u);

    Engine::Destroy(emitter);
    // Destroy is deferred to the end of a frame, so one has to run before the voice is gone.
    RunFrames(1);
    EXPECT_EQ(device.voices.count(voice), 0u);  // its voice went with it
}

// Uses its own runtime and a heap-allocated device so that the device can be ended while the
// source still has a voice on it. The suite name differs from the fixture's because gtest does not
// let TEST and TEST_F share one.
TEST(AudioSource, ADeviceThatGoesFirstLeavesItsSourcesSilentNotDangling) {
    Engine::Runtime runtime;
    auto device = std::make_unique<TestSupport::RecordingAudio>();
    runtime.audio = device.get();
    Engine::GameObject& emitter = Engine::GameObject::Create("Emitter");
    auto& source = emitter.AddComponent<Engine::AudioSource>();
    Engine::SoundSamples sound;
    sound.samples.assign(8, int16_t{500});
    source.clip = std::make_shared<Engine::AudioClip>("clip", sound);
    source.Play();
    ASSERT_TRUE(source.isPlaying());
    device.reset();
    EXPECT_EQ(runtime.audio, nullptr);
    EXPECT_FALSE(source.isPlaying());
    Engine::DestroyImmediate(emitter);  // its voice is not looked for on a gone device
}

TEST_F(AudioSourceTest, AClipIsUploadedAgainOnANewDevice) {
    const std::shared_ptr<Engine::AudioClip> clip = Clip(4);
    // Loading is remembered per device: the second load on the other device adds nothing, yet the
    // first device's upload does not spare the other its own.
    clip->Load(device);
    TestSupport::RecordingAudio other;
    clip->Load(other);
    clip->Load(other);
    EXPECT_EQ(device.bufferLengths.size(), 1u);
    EXPECT_EQ(other.bufferLengths.size(), 1u);
    Engine::NullAudio silent;
    // The clip was not loaded on this device, and 0 is the answer for having no buffer there.
    EXPECT_EQ(clip->BufferOn(silent), 0u);
}

}  // namespace
