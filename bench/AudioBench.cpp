// What sound costs: making every sound effect at start-up, one play request
// on the main thread, and how long a requested sound waits before OpenAL
// Soft's mixer starts it, in frames of a 60 Hz game. The mixer runs on the
// null output, paced in real time like a sound card; a real card adds its
// own buffering (OpenAL Soft's default: 3 periods of 1024 samples) on top.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

#include <glm/vec3.hpp>

#include "content/GameSounds.h"
#include "engine/Audio.h"
#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Clock.h"
#include "engine/FrameLoop.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "framework/AudioDatabase.h"
#include "framework/SoundEffectType.h"

#if DELVEMARK_WINDOWED
#include "engine/openal/OpenAlAudio.h"
#endif

namespace {

constexpr double FrameSeconds = 1.0 / 60.0;

void BM_BuildSoundEffects(benchmark::State& state) {
    for (auto _ : state) {
        Delvemark::SoundEffectSet effects = Delvemark::BuildSoundEffects();
        benchmark::DoNotOptimize(effects);
    }
}
BENCHMARK(BM_BuildSoundEffects)->Unit(benchmark::kMillisecond);

#if DELVEMARK_WINDOWED

std::unique_ptr<Engine::Audio> OpenNullOutput() {
    using Engine::OpenAl::OutputChoice;
    static const bool chosen =
        Engine::OpenAl::ChooseOutput(OutputChoice{OutputChoice::Kind::Null, {}});
    (void)chosen;
    return Engine::OpenAl::OpenDevice();
}

// A block sound requested through the audio database, as the game does.
void BM_PlayBlockSound(benchmark::State& state) {
    Engine::Log::SetConsoleEnabled(false);
    std::unique_ptr<Engine::Audio> device = OpenNullOutput();
    if (!device->IsAvailable()) {
        state.SkipWithError("no OpenAL output");
        return;
    }
    {
        Engine::Runtime runtime;
        runtime.audio = device.get();
        Engine::FixedClock clock(FrameSeconds);
        Engine::FrameLoop loop(clock);
        Delvemark::AudioDatabase& database =
            Delvemark::AddSoundEffects(Delvemark::BuildSoundEffects());
        loop.RunFrame();
        const glm::vec3 beside(3.0f, 1.0f, 0.0f);
        for (auto _ : state) {
            database.PlayClip(Delvemark::SoundEffectType::HitStone, beside);
            state.PauseTiming();
            database.soundEffectPool->StopAllClips();
            state.ResumeTiming();
        }
        loop.Shutdown();
    }
}
BENCHMARK(BM_PlayBlockSound)->Unit(benchmark::kMicrosecond);

// From the request to the first mixed sample, timed by hand: the figure is
// the wait, and "frames" says how many 60 Hz frames it spans.
void BM_SoundStartLatency(benchmark::State& state) {
    Engine::Log::SetConsoleEnabled(false);
    std::unique_ptr<Engine::Audio> device = OpenNullOutput();
    if (!device->IsAvailable()) {
        state.SkipWithError("no OpenAL output");
        return;
    }
    double totalSeconds = 0.0;
    double worstSeconds = 0.0;
    {
        Engine::Runtime runtime;
        runtime.audio = device.get();
        Engine::GameObject& emitter = Engine::GameObject::Create("Emitter");
        auto& source = emitter.AddComponent<Engine::AudioSource>();
        Engine::SoundSamples long_tone;
        long_tone.sampleRate = 22050;
        long_tone.samples.assign(22050, int16_t{3000});
        source.clip = std::make_shared<Engine::AudioClip>("tone", long_tone);
        source.clip->Load(*device);
        int request = 0;
        for (auto _ : state) {
            // Requests come at any moment of the mixer's period, not just
            // after the mix that noticed the last one.
            std::this_thread::sleep_for(std::chrono::microseconds(1700 * (request++ % 17)));
            const auto start = std::chrono::steady_clock::now();
            source.Play();
            while (source.time() <= 0.0f && source.isPlaying()) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            const double waited =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            state.SetIterationTime(waited);
            totalSeconds += waited;
            worstSeconds = std::max(worstSeconds, waited);
            source.Stop();
        }
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["frames"] = totalSeconds / iterations / FrameSeconds;
    state.counters["worst_frames"] = worstSeconds / FrameSeconds;
}
BENCHMARK(BM_SoundStartLatency)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

#endif

}  // namespace

BENCHMARK_MAIN();
