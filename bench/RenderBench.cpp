// What drawing the world costs on the main thread: uploading one section's
// mesh after a rebuild, and a whole frame at view distance 8. Runs in a hidden
// window (Mesa's software renderer on machines without a GPU) and skips
// itself where no GL context can be had.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/BlockTextures.h"
#include "content/ChunkMaterials.h"
#include "content/TextureLayers.h"
#include "engine/CameraView.h"
#include "engine/MeshData.h"
#include "engine/MeshRenderer.h"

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

constexpr int SectionSize = 16;

// A rolling surface through a 16 x 16 x 16 section, with the faces a mesh
// builder keeps: every top face and the sides where the ground steps down.
// Roughly what a section of ordinary terrain gives (about 2,000 vertices).
std::shared_ptr<Engine::Mesh> TerrainSection(int variant) {
    auto mesh = std::make_shared<Engine::Mesh>();
    mesh->subMeshes.resize(Delvemark::ChunkMaterialCount);
    auto height = [variant](int x, int z) {
        const float wave =
            std::sin((x + variant * 7) * 0.45f) * 2.5f + std::cos((z + variant * 3) * 0.35f) * 2.5f;
        return 8 + static_cast<int>(std::lround(wave));
    };
    auto quad = [&mesh](const glm::vec3(&corners)[4], float layer) {
        const uint32_t f = static_cast<uint32_t>(mesh->positions.size());
        const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k = 0; k < 4; k++) {
            mesh->positions.push_back(corners[k]);
            mesh->uv0.push_back(glm::vec3(uvs[k], layer));
            mesh->uv1.push_back(glm::vec2(1.0f));
        }
        for (uint32_t k : {0u, 1u, 3u, 1u, 2u, 3u}) {
            mesh->subMeshes[0].push_back(f + k);
        }
    };
    const float grass =
        static_cast<float>(Delvemark::LayerNumber(Delvemark::TextureLayer::GrassTop));
    const float side =
        static_cast<float>(Delvemark::LayerNumber(Delvemark::TextureLayer::GrassSide));
    for (int x = 0; x < SectionSize; x++) {
        for (int z = 0; z < SectionSize; z++) {
            const float h = static_cast<float>(height(x, z));
            const float fx = static_cast<float>(x);
            const float fz = static_cast<float>(z);
            quad({{fx - 0.5f, h + 0.5f, fz + 0.5f},
                  {fx + 0.5f, h + 0.5f, fz + 0.5f},
                  {fx + 0.5f, h + 0.5f, fz - 0.5f},
                  {fx - 0.5f, h + 0.5f, fz - 0.5f}},
                 grass);
            // Front (+z) and right (+x) sides down to the neighbour's top.
            for (int y = height(x, z + 1) + 1; y <= height(x, z); y++) {
                const float fy = static_cast<float>(y);
                quad({{fx - 0.5f, fy - 0.5f, fz + 0.5f},
                      {fx + 0.5f, fy - 0.5f, fz + 0.5f},
                      {fx + 0.5f, fy + 0.5f, fz + 0.5f},
                      {fx - 0.5f, fy + 0.5f, fz + 0.5f}},
                     side);
            }
            for (int y = height(x + 1, z) + 1; y <= height(x, z); y++) {
                const float fy = static_cast<float>(y);
                quad({{fx + 0.5f, fy - 0.5f, fz + 0.5f},
                      {fx + 0.5f, fy - 0.5f, fz - 0.5f},
                      {fx + 0.5f, fy + 0.5f, fz - 0.5f},
                      {fx + 0.5f, fy + 0.5f, fz + 0.5f}},
                     side);
            }
        }
    }
    mesh->RecalculateNormals();
    mesh->RecalculateTangents();
    return mesh;
}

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
    const auto mesh = TerrainSection(0);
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
    std::vector<std::shared_ptr<Engine::MeshRenderer>> renderers;
    std::vector<Engine::DrawItem> items;
    constexpr int ViewDistance = 8;
    for (int cx = -ViewDistance; cx <= ViewDistance; cx++) {
        for (int cz = -ViewDistance; cz <= ViewDistance; cz++) {
            for (int section = 0; section < 2; section++) {
                auto renderer = std::make_shared<Engine::MeshRenderer>();
                // Each section its own mesh, as in the game.
                renderer->mesh = TerrainSection((cx * 31 + cz * 17 + section) & 7);
                renderer->materials = materials;
                renderers.push_back(renderer);
                const glm::vec3 origin(cx * SectionSize, section * SectionSize - 8,
                                       cz * SectionSize);
                items.push_back({renderer.get(), glm::translate(glm::mat4(1.0f), origin)});
            }
        }
    }
    Engine::CameraView camera;
    camera.position = {8, 22, 8};
    camera.rotation = Engine::CameraMath::RotationFromEuler(15, 30);
    camera.farPlane = 200.0f;
    Engine::RenderSettings settings;
    settings.fogStart = ViewDistance * SectionSize * 0.6f;
    settings.fogEnd = ViewDistance * SectionSize;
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
