// The engine's own share of a frame: the scene's passes over many components
// (most of which, like a world's chunk sections and renderers, have no
// per-frame call), and rays against the boxes of a herd of animals.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/Clock.h"
#include "engine/FrameLoop.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsScene.h"

namespace {

struct Ticker : Engine::Component {
    void Update() override { ++ticks; }
    int ticks = 0;
};

// Has nothing to do each frame.
struct Quiet : Engine::Component {
    void Start() override {}
};

// Has every frame call, each doing nothing: how every component was met
// when the scene visited them all.
struct CalledForNothing : Engine::Component {
    void FixedUpdate() override {}
    void Update() override {}
    void LateUpdate() override {}
};

// One frame (with its fixed step) of 5,000 components, one in 25 of them
// updating; the rest are quiet (0) or called for nothing (1).
void BM_ScenePassesOverManyComponents(benchmark::State& state) {
    Engine::Runtime runtime;
    Engine::FixedClock clock(0.02);
    Engine::FrameLoop loop(clock);
    constexpr int Objects = 1000;
    constexpr int PerObject = 5;
    for (int i = 0; i < Objects; ++i) {
        Engine::GameObject& object = Engine::GameObject::Create("Section");
        for (int k = 0; k < PerObject; ++k) {
            if ((i * PerObject + k) % 25 == 0) {
                object.AddComponent<Ticker>();
            } else if (state.range(0) == 0) {
                object.AddComponent<Quiet>();
            } else {
                object.AddComponent<CalledForNothing>();
            }
        }
    }
    loop.RunFrame();
    for (auto _ : state) {
        loop.RunFrame();
    }
    state.SetItemsProcessed(state.iterations() * Objects * PerObject);
}
BENCHMARK(BM_ScenePassesOverManyComponents)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A look ray of 8 blocks through a field of 64 turned animal boxes, by the
// box's own test (0) or by its faces (1).
void BM_RaycastAnimalBoxes(benchmark::State& state) {
    Engine::Runtime runtime;
    Engine::PhysicsScene scene;
    std::vector<Engine::BoxCollider*> boxes;
    for (int i = 0; i < 64; ++i) {
        Engine::GameObject& animal = Engine::GameObject::Create("Animal");
        const int column = i % 8;
        const int row = i / 8;
        animal.transform().SetPosition(
            {static_cast<float>(column) * 3.0f - 12.0f, 1.0f, static_cast<float>(row) * 3.0f});
        animal.transform().SetEulerAngles({0.0f, static_cast<float>(i) * 37.0f, 0.0f});
        auto& box = animal.AddComponent<Engine::BoxCollider>();
        box.size = {0.9f, 1.3f, 1.4f};
        boxes.push_back(&box);
    }
    const bool byFaces = state.range(0) == 1;
    int turn = 0;
    for (auto _ : state) {
        const float angle = static_cast<float>(turn++ % 64) * 0.05f;
        const Engine::Ray ray{{0.0f, 1.6f, -2.0f},
                              glm::normalize(glm::vec3(std::sin(angle), -0.1f, std::cos(angle)))};
        Engine::RaycastHit hit;
        for (const Engine::BoxCollider* box : boxes) {
            if (byFaces) {
                box->ObjectCollider::Raycast(ray, 8.0f, hit);
            } else {
                box->Raycast(ray, 8.0f, hit);
            }
        }
        benchmark::DoNotOptimize(hit);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(boxes.size()));
}
BENCHMARK(BM_RaycastAnimalBoxes)->Arg(0)->Arg(1);

// Taking away 5,000 objects at once, each with a component that never
// started (switched off before its first frame, as a chunk's block lights
// often are), from under one parent.
void BM_DestroyManyUnstartedComponents(benchmark::State& state) {
    Engine::Runtime runtime;
    Engine::FixedClock clock(0.02);
    Engine::FrameLoop loop(clock);
    constexpr int Objects = 5000;
    Engine::GameObject& parent = Engine::GameObject::Create("Block Lights");
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Engine::GameObject*> made;
        made.reserve(Objects);
        for (int i = 0; i < Objects; ++i) {
            Engine::GameObject& object = Engine::GameObject::Create("Light");
            object.transform().SetParent(&parent.transform());
            object.AddComponent<Quiet>().SetEnabled(false);
            made.push_back(&object);
        }
        loop.RunFrame();
        state.ResumeTiming();
        for (Engine::GameObject* object : made) {
            Engine::DestroyImmediate(*object);
        }
    }
    state.SetItemsProcessed(state.iterations() * Objects);
}
BENCHMARK(BM_DestroyManyUnstartedComponents)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
