// The per-frame cost of the chunks' fade-in on the main thread: a loaded
// view of 2,025 chunks of which a few fade in at any time.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "../tests/support/TinyWorld.h"
#include "app/RenderedChunkSections.h"
#include "content/BlockTextures.h"
#include "content/ChunkMaterials.h"
#include "engine/Clock.h"
#include "engine/FrameLoop.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

namespace {

using Delvemark::Chunk;
using Delvemark::Index;
using Delvemark::App::RenderedChunkSections;

// The fade driver's work in one frame over 45 x 45 loaded chunks: `fading` of them
// are fading in (slowly enough never to end during the run), the rest
// faded in long ago.
void BM_ChunkFadeFrame(benchmark::State& state) {
    const auto fading = static_cast<size_t>(state.range(0));
    Engine::Log::SetConsoleEnabled(false);
    Engine::Runtime runtime;
    DelvemarkTests::TinyWorld world{4, 8, 2, Delvemark::ChunkMaterialCount};
    world.manager->services.createSceneSide = Delvemark::App::MakeRenderedSceneSides(
        2, Delvemark::ChunkMaterials::Create(Delvemark::BlockTextures::Create()));
    std::vector<std::shared_ptr<Chunk>> chunks;
    for (int32_t z = 0; z < 45; z++) {
        for (int32_t x = 0; x < 45; x++) {
            chunks.push_back(world.AirChunk(Index(x, 0, z)));
        }
    }
    for (size_t i = 0; i < chunks.size(); i++) {
        auto* side = dynamic_cast<RenderedChunkSections*>(chunks[i]->sceneSide.get());
        const size_t spacing = chunks.size() / fading;
        if (i % spacing == 0 && i / spacing < fading) {
            side->fadeDuration = 1e9f;
            side->StartFadeIn();
        } else {
            side->JumpFadeInToEnd();
            side->Update(0.0f);
        }
    }
    auto& driver =
        Engine::GameObject::Create("Fades").AddComponent<Delvemark::App::ChunkFadeDriver>();
    // Two frames give the frame time the driver advances the fades by.
    Engine::FixedClock clock(1.0 / 60.0);
    Engine::FrameLoop loop(clock);
    loop.RunFrame();
    loop.RunFrame();
    for (auto _ : state) {
        driver.Update();
    }
    size_t stillFading = 0;
    for (const std::shared_ptr<Chunk>& chunk : chunks) {
        const auto* side = dynamic_cast<RenderedChunkSections*>(chunk->sceneSide.get());
        stillFading += side->Renderers()->IsFading() ? 1 : 0;
    }
    state.counters["chunks"] = static_cast<double>(RenderedChunkSections::Live().size());
    state.counters["fading"] = static_cast<double>(stillFading);
}
BENCHMARK(BM_ChunkFadeFrame)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
