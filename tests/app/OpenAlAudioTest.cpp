#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <numbers>
#include <optional>
#include <thread>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Audio.h"
#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/Clock.h"
#include "engine/FrameLoop.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"
#include "engine/openal/OpenAlAudio.h"
#include "framework/AudioPool.h"
#include "support/TempFolder.h"
#include "support/WaveFile.h"

namespace {

// A tenth of a second of a plain tone.
Engine::SoundSamples Tone() {
    Engine::SoundSamples sound;
    sound.sampleRate = 22050;
    for (int i = 0; i < 2205; i++) {
        const double phase = 2.0 * std::numbers::pi * 500.0 * i / sound.sampleRate;
        sound.samples.push_back(static_cast<int16_t>(12000.0 * std::sin(phase)));
    }
    return sound;
}

struct SideCase {
    const char* name;
    float cameraYawDegrees;
    float side;  // +1: on the camera's right, -1: on its left
};

// Plays the tone beside a camera turned by `yaw`, recording into `wave`.
void RecordBesideCamera(const SideCase& side, const std::filesystem::path& wave) {
    std::unique_ptr<Engine::Audio> device = Engine::OpenAl::OpenDevice();
    ASSERT_TRUE(device->IsAvailable());
    {
        Engine::Runtime runtime;
        runtime.audio = device.get();
        Engine::FixedClock clock(1.0 / 60.0);
        Engine::FrameLoop loop(clock);
        Engine::GameObject& eyes = Engine::GameObject::Create("Camera");
        eyes.AddComponent<Engine::Camera>();
        eyes.transform().SetPosition(glm::vec3(10.0f, 20.0f, 30.0f));
        eyes.transform().SetEulerAngles(glm::vec3(0.0f, side.cameraYawDegrees, 0.0f));
        const glm::vec3 beside =
            eyes.transform().position() + eyes.transform().right() * (3.0f * side.side);
        Engine::GameObject& emitter = Engine::GameObject::Create("Emitter");
        emitter.transform().SetPosition(beside);
        auto& source = emitter.AddComponent<Engine::AudioSource>();
        source.clip = std::make_shared<Engine::AudioClip>("tone", Tone());

        loop.RunFrame();  // the listener takes the camera's pose
        source.Play();
        ASSERT_TRUE(source.isPlaying());
        // The wave writer mixes in real time: wait for the tone to end.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (source.isPlaying() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_FALSE(source.isPlaying());
        loop.Shutdown();
    }
    device.reset();  // closing the device finishes the file
    ASSERT_TRUE(std::filesystem::exists(wave));
}

TEST(OpenAlAudio, SoundBesideTheListenerIsLouderOnThatSide) {
    TestSupport::TempFolder folder;
    const std::filesystem::path wave = folder.path / "sound.wav";
    using Engine::OpenAl::OutputChoice;
    if (!Engine::OpenAl::ChooseOutput(OutputChoice{OutputChoice::Kind::WaveFile, wave})) {
        GTEST_SKIP() << "this process opened a sound device before; run the test on its own";
    }
    // Turned cameras catch a listener that ignores its orientation or
    // mirrors the game's left-handed axes.
    const SideCase cases[] = {
        {"right, looking along +z", 0.0f, 1.0f},
        {"left, looking along +z", 0.0f, -1.0f},
        {"right, looking along +x", 90.0f, 1.0f},
        {"right, looking back along -z", 180.0f, 1.0f},
    };
    for (const SideCase& side : cases) {
        SCOPED_TRACE(side.name);
        RecordBesideCamera(side, wave);
        const std::optional<TestSupport::StereoSamples> recorded =
            TestSupport::ReadStereoWave(wave);
        ASSERT_TRUE(recorded.has_value()) << "not a 16-bit stereo WAV file";
        const double right = TestSupport::Energy(recorded->right);
        const double left = TestSupport::Energy(recorded->left);
        const double near = side.side > 0 ? right : left;
        const double far = side.side > 0 ? left : right;
        EXPECT_GT(near, 0.0);
        EXPECT_GT(near, 4.0 * far);
    }
}

TEST(OpenAlAudio, AMissingDeviceGivesOneWarningAndASilentGame) {
    // Only OpenAL Soft's null output is looked at, so the machine's own sound
    // system plays no part; it knows no device of that name.
    using Engine::OpenAl::OutputChoice;
    Engine::OpenAl::ChooseOutput(OutputChoice{OutputChoice::Kind::Null, {}});
    Engine::LogCapture log;
    std::unique_ptr<Engine::Audio> device = Engine::OpenAl::OpenDevice("No Such Sound Card");
    EXPECT_FALSE(device->IsAvailable());
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "the game plays without sound"));

    // The game's sounds play on it as on any device, and nothing sounds.
    Engine::Runtime runtime;
    runtime.audio = device.get();
    Engine::FixedClock clock(1.0 / 60.0);
    Engine::FrameLoop loop(clock);
    Engine::GameObject& root = Engine::GameObject::Create("Sound Effects");
    auto& pool = root.AddComponent<BrennixFramework::AudioPool>();
    pool.audioSources.push_back(&Engine::GameObject::Create("Player", &root.transform())
                                     .AddComponent<Engine::AudioSource>());
    pool.audioClips.push_back(std::make_shared<Engine::AudioClip>("tone", Tone()));
    loop.RunFrame();
    for (int i = 0; i < 3; i++) {
        pool.PlayClip(glm::vec3(1.0f, 2.0f, 3.0f), 0, 0, -1.0f);
        loop.RunFrame();
    }
    EXPECT_FALSE(pool.audioSources[0]->isPlaying());
    loop.Shutdown();
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 1u);
}

}  // namespace
