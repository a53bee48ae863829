#include <benchmark/benchmark.h>

#include <memory>

#include "content/BlockCatalogue.h"
#include "engine/Clock.h"
#include "engine/FrameLoop.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"
#include "gameplay/Player.h"
#include "gameplay/PlayerMotor.h"
#include "generation/WorldSettings.h"
#include "persistence/GameData.h"
#include "world/BlockDatabase.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"

namespace {

using Delvemark::BlockType;
using Delvemark::Index;

// A motor that is always in water, so that the drowning rule runs.
class SwimmingMotor : public Engine::CloneableComponent<SwimmingMotor>,
                      public Delvemark::PlayerMotor {
public:
    void SetMotorEnabled(bool enabled) override { SetEnabled(enabled); }
    bool MotorEnabled() const override { return enabled(); }
    glm::vec3 Velocity() const override { return {0.0f, 0.0f, 3.0f}; }
    bool IsSwimming() const override { return true; }
};

// One player's rules of a frame (intro, swing, flying key, rescue check,
// activity hunger, regeneration, drowning, facing) while it walks with
// movement input through water, so that every rule has work to do. The
// frame loop is left out: Update is called directly.
void BM_PlayerUpdate(benchmark::State& state) {
    Engine::Runtime runtime;
    Engine::FixedClock clock(1.0 / 60.0);
    Engine::FrameLoop loop(clock);
    Delvemark::BlockDatabase database;
    Delvemark::FillBlockDatabase(database);
    database.Start();
    Delvemark::WorldSettings settings;
    settings.seaLevel = 12;
    settings.maxTerrainHeight = 6;
    settings.Initialise(16);

    Engine::GameObject& body = Engine::GameObject::Create("Player");
    auto& player = body.AddComponent<Delvemark::Player>();
    auto& motor = body.AddComponent<SwimmingMotor>();
    player.motor = &motor;
    Delvemark::ChunkManagerSettings chunks;
    Delvemark::ChunkServices services;
    services.player = &player;
    Delvemark::ChunkManager manager(chunks, services);
    manager.Start();
    Delvemark::GameData gameData;
    gameData.newSaveFile = true;
    gameData.playerStartingChunk = Index(12, 0, 12);
    player.world.chunkManager = &manager;
    player.world.gameData = &gameData;
    player.world.worldSettings = &settings;
    player.world.canSpawnIntoWorld = [] { return true; };
    std::shared_ptr<Delvemark::Chunk> chunk = manager.SpawnChunk(Index(0, 0, 0), Index(0, 0, 0), 0);
    for (int32_t raw = 0; raw < chunk->BlockCount(); raw++) {
        chunk->SetBlockRawNoLight(raw, BlockType::Air);
    }
    chunk->pipeline.MarkTerrainFilled();
    loop.RunFrame();
    player.MoveToReadyPosition(chunk, Index(8, 4, 8));
    player.CheckAndSpawnIntoWorld();
    for (int frame = 0; frame < 200; frame++) {
        loop.RunFrame();
    }
    runtime.input.SetKey(Engine::KeyCode::W, true);
    runtime.input.UpdateAxes(1.0f);
    player.OnEnteredWater();
    for (auto _ : state) {
        body.transform().Translate({0.0f, 0.0f, 0.05f});
        player.Update();
        benchmark::DoNotOptimize(player.stats.hunger);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlayerUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
