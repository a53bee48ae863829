// What the HUD costs on the main thread each frame: laying out its tree and
// cutting it into quads, and the GL pass that draws it over the frame (in a
// hidden window; skipped where no GL context can be had).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "content/HudSprites.h"
#include "engine/Clock.h"
#include "engine/FrameLoop.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"
#include "screens/HudBars.h"

#if DELVEMARK_WINDOWED
#include "engine/gl/GlOffscreenContext.h"
#include "engine/gl/GlUiPass.h"
#endif

#if defined(__SANITIZE_ADDRESS__)
// The GL driver keeps allocations for the life of the process; a benchmark
// is not where our own leaks are looked for.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
#endif

namespace {

using Delvemark::Screens::HudBars;
using Delvemark::Screens::HudValues;

// The HUD in a running scene with every bar part full and the air bar shown.
struct RunningHud {
    RunningHud() {
        Engine::Log::SetConsoleEnabled(false);
        Engine::GameObject& object = Engine::GameObject::Create("HUD");
        hud = &object.AddComponent<HudBars>();
        hud->sprites = Delvemark::HudSprites::Create();
        hud->values = [this] { return values; };
        values.health = 13.0f;
        values.armour = 5.0f;
        values.hunger = 17.0f;
        values.air = 20.0f;
        values.airShown = true;
        loop.RunFrame();
    }
    ~RunningHud() { loop.Shutdown(); }

    Engine::Runtime runtime;
    Engine::FixedClock clock{1.0 / 60.0};
    Engine::FrameLoop loop{clock};
    HudBars* hud = nullptr;
    HudValues values;
};

void BM_HudLayoutAndQuads(benchmark::State& state) {
    RunningHud running;
    Engine::Canvas& canvas = *running.hud->GetCanvas();
    std::vector<Engine::UiQuad> quads;
    for (auto _ : state) {
        quads.clear();
        canvas.Layout({1280.0f, 720.0f});
        canvas.AppendDrawList(quads);
        benchmark::DoNotOptimize(quads.data());
    }
    state.counters["quads"] = static_cast<double>(quads.size());
}
BENCHMARK(BM_HudLayoutAndQuads)->Unit(benchmark::kMicrosecond);

#if DELVEMARK_WINDOWED
void BM_HudGlPass(benchmark::State& state) {
    std::string whyNot;
    auto context = Engine::Gl::GlOffscreenContext::Create(1280, 720, whyNot);
    if (!context) {
        state.SkipWithError(("no GL context: " + whyNot).c_str());
        return;
    }
    {
        RunningHud running;
        Engine::Gl::GlUiPass pass;
        Engine::Canvas* canvases[] = {running.hud->GetCanvas()};
        pass.Draw(canvases, 1280, 720);
        context->Finish();
        for (auto _ : state) {
            pass.Draw(canvases, 1280, 720);
            context->Finish();
        }
        state.counters["quads"] = static_cast<double>(pass.LastStats().quads);
        state.counters["drawCalls"] = static_cast<double>(pass.LastStats().drawCalls);
    }
}
BENCHMARK(BM_HudGlPass)->Unit(benchmark::kMicrosecond)->UseRealTime();
#endif

}  // namespace

BENCHMARK_MAIN();
