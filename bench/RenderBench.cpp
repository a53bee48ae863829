// What drawing the world costs on the main thread: uploading one section's
// mesh after a rebuild, and a whole frame at view distance 8, on terrain
// meshed by the game's own mesh builder. Runs in a hidden
// window (Mesa's software renderer on machines without a GPU) and skips
// itself where no GL context can be had.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../tests/support/TinyWorld.h"
#include "content/BlockCatalogue.h"
#include "content/BlockTextures.h"
#include "content/ChunkMaterials.h"
#include "content/TextureLayers.h"
#include "engine/CameraView.h"
#include "engine/Log.h"
#include "engine/MeshData.h"
#include "engine/MeshRenderer.h"
#include "meshing/ChunkMeshCreator.h"

#if DELVEMARK_WINDOWED
#include "engine/gl/GlOffscreenContext.h"
#include "engine/gl/GlSceneRenderer.h"
#endif

#if defined(__SANITIZE_ADDRESS__)
// The GL driver keeps allocations for the life of the process; a benchmark
// is not where our own leaks are looked for.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
#endif

namespace {

using Delvemark::BlockType;
using Delvemark::Chunk;
using Delvemark::Index;

constexpr int32_t ChunkWidth = 16;
constexpr int32_t ChunkHeight = 32;
constexpr int32_t Sections = 2;

// Rolling grass hills over dirt and stone, sand and water in the hollows:
// ordinary terrain for the mesh builder.
BlockType TerrainAt(int32_t worldX, int32_t y, int32_t worldZ) {
    const double x = worldX;
    const double z = worldZ;
    const int32_t surface =
        12 + static_cast<int32_t>(std::lround(3.0 * std::sin(x * 0.31) + 2.0 * std::cos(z * 0.23) +
                                              std::sin((x + z) * 0.11)));
    if (y < surface - 3) {
        return BlockType::Stone;
    }
    if (y < surface) {
        return BlockType::Dirt;
    }
    if (y == surface) {
        return surface < 11 ? BlockType::Sand : BlockType::Grass;
    }
    return y <= 11 ? BlockType::Water : BlockType::Air;
}

// A square of chunks around the origin with the game's catalogue, lit and
// meshed by the game's mesh builder into the chunks' section meshes.
struct MeshedTerrain {
    explicit MeshedTerrain(int32_t radius) {
        Engine::Log::SetConsoleEnabled(false);
        Delvemark::FillBlockDatabase(world.database);
        for (int32_t cx = -radius; cx <= radius; cx++) {
            for (int32_t cz = -radius; cz <= radius; cz++) {
                chunks.push_back(world.MakeChunk(
                    Index(cx + 8, 0, cz + 8), [cx, cz](int32_t x, int32_t y, int32_t z) {
                        return TerrainAt((cx + 8) * ChunkWidth + x, y, (cz + 8) * ChunkWidth + z);
                    }));
            }
        }
        for (auto& chunk : chunks) {
            world.lighting.CalculateLight(*chunk, false);
        }
        for (auto& chunk : chunks) {
            for (int32_t section = 0; section < Sections; section++) {
                Delvemark::ChunkMeshCreator creator(section, nullptr, *world.manager,
                                                    world.Services());
                creator.chunk = chunk.get();
                auto mesh = std::make_shared<Engine::Mesh>();
                Engine::ColliderMesh solid;
                Engine::ColliderMesh trigger;
                if (creator.CalculateMesh() && creator.BuildMesh(*mesh, solid, trigger)) {
                    meshes.push_back(mesh);
                    origins.emplace_back(chunk->indexX, chunk->indexY, chunk->indexZ);
                }
            }
        }
    }

    DelvemarkTests::TinyWorld world{ChunkWidth, ChunkHeight, Sections,
                                    Delvemark::ChunkMaterialCount};
    std::vector<std::shared_ptr<Chunk>> chunks;
    std::vector<std::shared_ptr<Engine::Mesh>> meshes;
    std::vector<glm::vec3> origins;
};

#if DELVEMARK_WINDOWED

std::unique_ptr<Engine::Gl::GlOffscreenContext> MakeContext(benchmark::State& state, int width,
                                                            int height) {
    std::string whyNot;
    auto context = Engine::Gl::GlOffscreenContext::Create(width, height, whyNot);
    if (!context) {
        state.SkipWithError(("no GL context: " + whyNot).c_str());
    }
    return context;
}

void BM_UploadSectionMesh(benchmark::State& state) {
    auto context = MakeContext(state, 64, 64);
    if (!context) {
        return;
    }
    Engine::Gl::GlMeshCache cache;
    MeshedTerrain terrain(1);
    // The centre chunk's ground section.
    const auto mesh = terrain.meshes[8];
    for (auto _ : state) {
        cache.Upload(mesh);
        context->Finish();
    }
    state.counters["vertices"] = static_cast<double>(mesh->VertexCount());
}
BENCHMARK(BM_UploadSectionMesh)->Unit(benchmark::kMillisecond)->UseRealTime();

// 17 x 17 chunks of two sections each around the camera, as the streaming
// keeps them at view distance 8, drawn with fog at the edge, at the
// window sizes given as arguments.
void BM_FrameAtViewDistance8(benchmark::State& state) {
    const int Width = static_cast<int>(state.range(0));
    const int Height = static_cast<int>(state.range(1));
    auto context = MakeContext(state, Width, Height);
    if (!context) {
        return;
    }
    Engine::Gl::GlSceneRenderer renderer;
    renderer.Shaders().PrepareAll();
    const auto materials = Delvemark::ChunkMaterials::Create(Delvemark::BlockTextures::Create());
    constexpr int ViewDistance = 8;
    MeshedTerrain terrain(ViewDistance);
    std::vector<std::shared_ptr<Engine::MeshRenderer>> renderers;
    std::vector<Engine::DrawItem> items;
    for (size_t i = 0; i < terrain.meshes.size(); i++) {
        auto renderer = std::make_shared<Engine::MeshRenderer>();
        renderer->mesh = terrain.meshes[i];
        renderer->materials = materials;
        renderers.push_back(renderer);
        items.push_back({renderer.get(), glm::translate(glm::mat4(1.0f), terrain.origins[i])});
    }
    // Above the middle of the centre chunk, looking out over the hills.
    Engine::CameraView camera;
    camera.position = {8.5f * ChunkWidth, 24.0f, 8.5f * ChunkWidth};
    camera.rotation = Engine::CameraMath::RotationFromEuler(15, 30);
    camera.farPlane = 200.0f;
    Engine::RenderSettings settings;
    settings.FogForViewDistance(static_cast<float>(ViewDistance * ChunkWidth));
    renderer.Render(camera, settings, items, Width, Height);  // uploads everything once
    context->Finish();
    for (auto _ : state) {
        renderer.Render(camera, settings, items, Width, Height);
        context->Finish();
    }
    state.counters["drawCalls"] = static_cast<double>(renderer.LastStats().drawCalls);
    state.counters["culled"] = static_cast<double>(renderer.LastStats().culled);
    state.counters["triangles"] = static_cast<double>(renderer.LastStats().triangles);
}
BENCHMARK(BM_FrameAtViewDistance8)
    ->Args({1280, 720})
    ->Args({640, 360})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

#endif

}  // namespace

BENCHMARK_MAIN();
