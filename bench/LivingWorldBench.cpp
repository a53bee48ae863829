#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <vector>

#include "content/AnimalModels.h"
#include "content/AttachedObjects.h"
#include "content/BlockCatalogue.h"
#include "engine/Clock.h"
#include "engine/FrameLoop.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"
#include "engine/physics/PhysicsScene.h"
#include "gameplay/Animal.h"
#include "lighting/ObjectSpawningManager.h"
#include "lighting/Water.h"
#include "lighting/WaterManager.h"
#include "world/Block.h"
#include "world/BlockDatabase.h"
#include "world/BlockInfo.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"
#include "world/ChunkServices.h"

namespace {

using namespace Delvemark;

constexpr int32_t Width = 16;
constexpr int32_t Ground = 4;  // highest stone row

class FlatTerrain final : public TerrainGeneration {
public:
    void GenerateTerrain(Chunk& chunk) override {
        for (int32_t y = 0; y < chunk.Height(); y++) {
            const BlockType type = chunk.indexY + y <= Ground ? BlockType::Stone : BlockType::Air;
            for (int32_t z = 0; z < chunk.Width(); z++) {
                for (int32_t x = 0; x < chunk.Width(); x++) {
                    chunk.SetBlockRaw(x, y, z, type, true);
                }
            }
        }
    }
    void CalculateBiomes(Chunk&) override {}
    int32_t SeaLevel() const override { return 4; }
    int32_t MaxTerrainHeight() const override { return 8; }
};

class WaterOnly final : public BlockBehaviours {
public:
    explicit WaterOnly(Water& water) : water(water) {}
    BlockBehaviour* GetEventsForBlock(const Block& block) override {
        return block.eventType == BlockEventType::Water ? &water : nullptr;
    }
    Water& water;
};

// Two by two columns of 16 x 16 x 16 chunks of flat stone.
struct FlatWorld {
    explicit FlatWorld(BlockObjectSpawning* objects = nullptr) {
        Engine::Log::SetConsoleEnabled(false);
        FillBlockDatabase(database);
        database.Start();
        ChunkManagerSettings settings;
        settings.chunkWidth = Width;
        settings.chunkHeight = Width;
        settings.regionSize = 8;
        ChunkServices services;
        services.terrain = &terrain;
        services.water = &water;
        services.behaviours = &behaviours;
        services.objects = objects;
        manager = std::make_unique<ChunkManager>(settings, services);
        manager->Start();
        for (int32_t x = 0; x < 2; x++) {
            for (int32_t z = 0; z < 2; z++) {
                std::shared_ptr<Chunk> chunk =
                    manager->SpawnChunk(Index(0, 0, 0), Index(x, 0, z), 0);
                manager->GenerateChunkTerrain(*chunk, 0);
            }
        }
    }
    ~FlatWorld() {
        manager.reset();
        BlockDatabase::Instance = nullptr;
    }
    BlockInfo At(int32_t x, int32_t y, int32_t z) const {
        return BlockInfo(Index(x % Width, y % Width, z % Width),
                         manager->GetChunk(Index(0, 0, 0), Index(x / Width, y / Width, z / Width)),
                         false);
    }
    void Set(int32_t x, int32_t y, int32_t z, BlockType type) {
        BlockInfo info = At(x, y, z);
        info.chunk->SetBlock(info.index, type, false, false, true);
    }

    BlockDatabase database;
    FlatTerrain terrain;
    WaterManager heights;
    Water water{heights};
    WaterOnly behaviours{water};
    std::unique_ptr<ChunkManager> manager;
};

// A 20 x 20 basin one block deep, filled by pouring a bucket every third
// block: the spreads run until the pool is still. Items are spreads.
void BM_WaterPoolSpreading(benchmark::State& state) {
    FlatWorld world;
    world.heights.spawnNewWaterTime = 1.0f;
    double clock = 0.0;
    size_t spreads = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int32_t z = 6; z < 26; z++) {
            for (int32_t x = 6; x < 26; x++) {
                world.Set(x, Ground, z, BlockType::Air);
            }
        }
        state.ResumeTiming();
        for (int32_t z = 7; z < 26; z += 3) {
            for (int32_t x = 7; x < 26; x += 3) {
                BlockInfo cell = world.At(x, Ground, z);
                BlockDatabase::Find(BlockType::PlayerPlacedWater)
                    .PlaceBlock(cell, BlockType::PlayerPlacedWater, true, false);
            }
        }
        while (world.water.PendingSpreads() > 0) {
            clock += 1.0;
            spreads += world.water.RunDueSpreads(clock);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(spreads));
    state.counters["spreads/pool"] =
        benchmark::Counter(static_cast<double>(spreads) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_WaterPoolSpreading)->Unit(benchmark::kMillisecond);

// One frame of 200 animals wandering, fleeing and chasing on flat ground.
// Items are animal updates.
void BM_AnimalUpdates(benchmark::State& state) {
    FlatWorld world;
    auto surroundings = std::make_shared<AnimalSurroundings>();
    surroundings->chunks = world.manager.get();
    surroundings->playerPosition = [] { return glm::vec3(16.0f, Ground + 0.5f, 16.0f); };
    std::vector<Animal> animals(200);
    for (size_t i = 0; i < animals.size(); i++) {
        Animal& animal = animals[i];
        animal.surroundings = surroundings;
        const size_t row = i / 28;
        animal.position = glm::vec3(static_cast<float>(2 + i % 28), Ground + 0.5f,
                                    static_cast<float>(2 + row * 4));
        animal.aggressive = i % 3 == 0;
        animal.Initialise();
        animal.position.y = Ground + 0.5f;
        if (i % 5 == 0) {
            animal.Hit(0.0f);
        }
    }
    for (auto _ : state) {
        for (Animal& animal : animals) {
            animal.Step(1.0f / 60.0f);
            animal.age = 0.0f;  // they live for the whole run
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(animals.size()));
}
BENCHMARK(BM_AnimalUpdates)->Unit(benchmark::kMicrosecond);

// The block lights of a flat world, and a frame loop for the frames whose
// end removes the lights taken away.
struct BlockLightsRig {
    Engine::Runtime runtime;
    Engine::FixedClock clock{1.0 / 60.0};
    Engine::FrameLoop loop{clock};
    ObjectSpawningManager& spawner =
        Engine::GameObject::Create("Block Lights").AddComponent<ObjectSpawningManager>();
    FlatWorld world{&spawner};

    BlockLightsRig() { spawner.chunks = world.manager.get(); }
};

// 500 torches written at once (a loaded area full of them), each with its
// lights and its flame, then the frames' drains: the first frame's drain
// with its budget, and all of it at once.
void BM_LightDrain(benchmark::State& state) {
    const bool capped = state.range(0) != 0;
    BlockLightsRig rig;
    ObjectSpawningManager& spawner = rig.spawner;
    FlatWorld& world = rig.world;
    Engine::FrameLoop& loop = rig.loop;
    AttachedObjects attached(world.database, world.manager.get(),
                             std::vector<std::shared_ptr<Engine::Material>>(1));
    spawner.objectTemplates = [&attached](const std::string& name) {
        return attached.Create(name);
    };
    bool torches = false;
    for (auto _ : state) {
        state.PauseTiming();
        loop.RunFrame();  // the end of frame removes the lights taken away
        for (int32_t i = 0; i < 500; i++) {
            world.Set(1 + i % 30, Ground + 1 + (i / 300) * 2, 1 + (i / 30) % 10 * 3,
                      torches ? BlockType::Air : BlockType::Torch);
        }
        torches = !torches;
        state.ResumeTiming();
        if (capped) {
            spawner.Drain(spawner.drainBudgetSeconds);
            state.PauseTiming();
            spawner.Drain(std::nullopt);
            state.ResumeTiming();
        } else {
            spawner.Drain(std::nullopt);
        }
    }
    state.counters["lights"] = static_cast<double>(spawner.LightCount());
    state.counters["objects"] = static_cast<double>(spawner.ObjectCount());
}
BENCHMARK(BM_LightDrain)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// A frame's drain with 500 torches loaded and nothing new: the steady cost.
void BM_LightDrainIdle(benchmark::State& state) {
    BlockLightsRig rig;
    ObjectSpawningManager& spawner = rig.spawner;
    FlatWorld& world = rig.world;
    for (int32_t i = 0; i < 500; i++) {
        world.Set(1 + i % 30, Ground + 1 + (i / 300) * 2, 1 + (i / 30) % 10 * 3, BlockType::Torch);
    }
    spawner.Drain(std::nullopt);
    for (auto _ : state) {
        benchmark::DoNotOptimize(spawner.Drain(spawner.drainBudgetSeconds));
    }
    state.counters["lights"] = static_cast<double>(spawner.LightCount());
}
BENCHMARK(BM_LightDrainIdle)->Unit(benchmark::kMicrosecond);

// Writes `type` into rows fromY...toY of the first chunk, every cell.
void FillRows(FlatWorld& world, int32_t fromY, int32_t toY, BlockType type) {
    for (int32_t y = fromY; y <= toY; y++) {
        for (int32_t z = 0; z < Width; z++) {
            for (int32_t x = 0; x < Width; x++) {
                world.Set(x, y, z, type);
            }
        }
    }
}

// Fills rows fromY...toY with `type` and empties them again, in turn, and
// times only the drain of the commands each change queued. With a frame
// loop, a frame runs before each change (its end removes the lights taken
// away).
void TimeDrainsOfToggledRows(benchmark::State& state, FlatWorld& world,
                             ObjectSpawningManager& spawner, int32_t fromY, int32_t toY,
                             BlockType type, Engine::FrameLoop* loop) {
    bool filled = false;
    size_t commands = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (loop != nullptr) {
            loop->RunFrame();
        }
        filled = !filled;
        FillRows(world, fromY, toY, filled ? type : BlockType::Air);
        state.ResumeTiming();
        commands += spawner.Drain(std::nullopt);
    }
    state.SetItemsProcessed(static_cast<int64_t>(commands));
    state.counters["lights"] = static_cast<double>(spawner.LightCount());
}

// A lava pool filling a chunk's upper rows (16 x 16 x 4 blocks, six lights
// each), carried out in one frame, then drained away again the next.
// Items are commands.
void BM_LavaChunkDrain(benchmark::State& state) {
    BlockLightsRig rig;
    ObjectSpawningManager& spawner = rig.spawner;
    FlatWorld& world = rig.world;
    Engine::FrameLoop& loop = rig.loop;
    TimeDrainsOfToggledRows(state, world, spawner, Ground + 1, Ground + 4, BlockType::Lava, &loop);
}
BENCHMARK(BM_LavaChunkDrain)->Unit(benchmark::kMillisecond);

// A frame's commands after a chunk's worth of full blocks is written (a
// tree, a structure, a loaded chunk) while ten torches burn in the next
// chunk. Items are commands.
void BM_FullBlocksNearTorchesDrain(benchmark::State& state) {
    BlockLightsRig rig;
    ObjectSpawningManager& spawner = rig.spawner;
    FlatWorld& world = rig.world;
    for (int32_t i = 0; i < 10; i++) {
        world.Set(Width + 1 + i, Ground + 1, 8, BlockType::Torch);
    }
    spawner.Drain(std::nullopt);
    TimeDrainsOfToggledRows(state, world, spawner, Ground + 1, Width - 1, BlockType::Stone,
                            nullptr);
}
BENCHMARK(BM_FullBlocksNearTorchesDrain)->Unit(benchmark::kMicrosecond);

// The look's ray of one frame over a herd field of 200 animals, each with
// its box on the creatures' layer, passing over most and ending on one.
void BM_LookRayAmongAnimals(benchmark::State& state) {
    Engine::Runtime runtime;
    Engine::PhysicsScene physics;
    FlatWorld world;
    for (int32_t i = 0; i < 200; i++) {
        Engine::GameObject* animal = AnimalModels::Create(
            AnimalTypes::Zapple, world.database, std::vector<std::shared_ptr<Engine::Material>>(1));
        const int32_t row = i / 20;
        animal->transform().SetPosition(glm::vec3(static_cast<float>(2 + i % 20) * 1.5f,
                                                  Ground + 0.5f,
                                                  static_cast<float>(2 + row) * 3.0f));
    }
    const glm::vec3 eye(15.0f, Ground + 2.1f, 0.0f);
    const glm::vec3 forward = glm::normalize(glm::vec3(0.0f, -0.05f, 1.0f));
    size_t hits = 0;
    for (auto _ : state) {
        Engine::RaycastHit hit;
        hits += Engine::Physics::Raycast(eye, forward, hit, 40.0f) ? 1 : 0;
    }
    state.counters["hit"] = hits > 0 ? 1.0 : 0.0;
    state.counters["colliders"] = static_cast<double>(physics.ObjectColliderCount());
}
BENCHMARK(BM_LookRayAmongAnimals)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
