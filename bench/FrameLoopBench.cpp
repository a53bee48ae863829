/*
 * Times whole frames of the engine loop under two kinds of load, components with per-frame calls
 * and suspended coroutines. The runtime, clock and loop are set up first, then the load is added,
 * and each timed iteration runs one frame. The clock is fixed at 0.02 s, so the simulated time
 * does not depend on the machine's speed.
 */
#include <benchmark/benchmark.h>

#include "engine/Clock.h"
#include "engine/FrameLoop.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/RoutineScheduler.h"
#include "engine/Runtime.h"

namespace {

struct Ticker : Engine::Component {
    void Update() override { ++ticks; }
    void FixedUpdate() override { ++steps; }
    int ticks = 0;
    int steps = 0;
};

// The cost of one frame with N updating components and no renderer.
void BM_FrameWithComponents(benchmark::State& state) {
    Engine::Runtime runtime;
    Engine::FixedClock clock(0.02);
    Engine::FrameLoop loop(clock);
    for (int64_t i = 0; i < state.range(0); ++i) {
        Engine::GameObject::Create("Ticker").AddComponent<Ticker>();
    }
    for (auto _ : state) {
        loop.RunFrame();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// The run with no components gives the loop's fixed cost, to be taken off the others.
BENCHMARK(BM_FrameWithComponents)->Arg(0)->Arg(1000)->Arg(10000);

// Never finishes, so the number of routines stays the same throughout; the co_await is what hands
// control back to the frame.
Engine::Routine Forever() {
    for (;;) {
        co_await Engine::NextFrame();
    }
}

// The cost of resuming N routines once per frame.
void BM_FrameWithRoutines(benchmark::State& state) {
    Engine::Runtime runtime;
    Engine::FixedClock clock(0.02);
    Engine::FrameLoop loop(clock);
    for (int64_t i = 0; i < state.range(0); ++i) {
        Engine::Routines::Start(Forever());
    }
    for (auto _ : state) {
        loop.RunFrame();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithRoutines)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
