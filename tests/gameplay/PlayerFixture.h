/*
 * Builds a small world and lets a test drive one player through it frame by frame. The constructor
 * makes database, settings, player and chunk manager in that order, then ties the player to them
 * through Link. Tests steer the player from two sides: they write the fake motor's fields and the
 * answer in WorldCalls, and they queue input that the scripted window delivers as RunFrames
 * advances the clock. A test that needs a player in control goes through start, placement, entry
 * and spawning delay, in that order, with SpawnAndTakeControl.
 */
#pragma once

// A player over a tiny world of 4 x 8 x 4 chunks (sea level 4, terrain at
// most 6 above it, so the top of the world is 10) with no chunk yet, a fake
// motor that reports what the tests set, a scripted window for input, and a save store in a
// temporary folder. Frames last 0.25 s.

#include <gtest/gtest.h>

#include <memory>

#include "content/BlockCatalogue.h"
#include "engine/Clock.h"
#include "engine/Component.h"
#include "engine/FrameLoop.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"
#include "engine/headless/ScriptedWindow.h"
#include "gameplay/FlyingControls.h"
#include "gameplay/Player.h"
#include "gameplay/PlayerMotor.h"
#include "generation/WorldSettings.h"
#include "persistence/GameData.h"
#include "persistence/Saving.h"
#include "support/TempFolder.h"
#include "world/BlockDatabase.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"

namespace PlayerTests {

using Delvemark::BlockType;
using Delvemark::Chunk;
using Delvemark::Index;
using Delvemark::Player;

// A motor that moves nothing and reports what the test sets.
class FakeMotor : public Engine::CloneableComponent<FakeMotor>, public Delvemark::PlayerMotor {
public:
    glm::vec3 velocity{0.0f};
    bool swimming = false;
    bool grounded = true;
    float maxForwardSpeed = 3.0f;
    int teleports = 0;

    // Uses the component's own enabled flag, so tests read from motor->enabled() whether the
    // player has handed control to walking.
    void SetMotorEnabled(bool enabled) override { SetEnabled(enabled); }
    bool MotorEnabled() const override { return enabled(); }
    glm::vec3 Velocity() const override { return velocity; }
    bool IsSwimming() const override { return swimming; }
    bool IsGrounded() const override { return grounded; }
    float MaxForwardSpeed() const override { return maxForwardSpeed; }
    void SetMaxForwardSpeed(float speed) override { maxForwardSpeed = speed; }
    void OnTeleported() override { teleports++; }
    float jumpMultiplier = 1.0f;
    float speedMultiplier = 1.0f;
    void SetJumpMultiplier(float multiplier) override { jumpMultiplier = multiplier; }
    void SetSpeedMultiplier(float multiplier) override { speedMultiplier = multiplier; }
};

// Counts what the player asks of the world.
struct WorldCalls {
    // An answer, not a count: the test sets it and the player gets it on asking whether the world
    // is ready.
    bool canSpawn = false;
    int expansions = 0;
    int entries = 0;
};

class PlayerFixture : public ::testing::Test {
protected:
    // Runs before SetUp, so a derived fixture that overrides SetUp already finds a working manager
    // to generate chunks in.
    PlayerFixture() {
        Delvemark::FillBlockDatabase(database);
        database.Start();
        settings.seaLevel = 4;
        settings.maxTerrainHeight = 6;
        settings.Initialise(8);
        saving.SetSaveFileNumber(0);

        body = &Engine::GameObject::Create("Player");
        player = &body->AddComponent<Player>();
        motor = &body->AddComponent<FakeMotor>();
        flying = &body->AddComponent<Delvemark::FlyingControls>();
        player->motor = motor;
        player->flyingControls = flying;

        Delvemark::ChunkManagerSettings chunks;
        chunks.chunkWidth = 4;
        chunks.chunkHeight = 8;
        chunks.regionSize = 4;
        chunks.maxSpawnRange = 4;
        Delvemark::ChunkServices services;
        services.player = player;
        manager = std::make_unique<Delvemark::ChunkManager>(chunks, services);
        manager->Start();

        gameData.playerStartingRegion = Index(0, 0, 0);
        gameData.playerStartingChunk = Index(2, 0, 2);
        gameData.newSaveFile = true;
        Link(*player);
        // Set here and not in Link, so entries counts this player alone while expansions counts
        // every linked one.
        player->onEnteredWorld = [this] { calls.entries++; };
    }
    ~PlayerFixture() override {
        // Must run while manager, settings and game data still exist: the player holds raw
        // pointers to them, and being declared later they are destroyed before loop and runtime.
        loop.Shutdown();
        // The pointer is static and outlives the fixture, while database dies with it; left set,
        // it would dangle into the next test.
        Delvemark::BlockDatabase::Instance = nullptr;
    }

    // Also serves extra players a test creates. A test that wants another save or other game data
    // replaces that pointer after this call, which would otherwise overwrite it.
    void Link(Player& someone) {
        someone.world.chunkManager = manager.get();
        someone.world.gameData = &gameData;
        someone.world.worldSettings = &settings;
        someone.world.saving = &saving;
        someone.world.canSpawnIntoWorld = [this] { return calls.canSpawn; };
        someone.world.startExpandingWorld = [this] { calls.expansions++; };
    }

    // A generated chunk of air.
    std::shared_ptr<Chunk> GeneratedChunk(const Index& index) {
        std::shared_ptr<Chunk> chunk = manager->SpawnChunk(Index(0, 0, 0), index, 0);
        for (int32_t raw = 0; raw < chunk->BlockCount(); raw++) {
            chunk->SetBlockRawNoLight(raw, BlockType::Air);
        }
        // Generated, lit and shown.
        chunk->pipeline.MarkTerrainFilled();
        chunk->pipeline.BeginLight();
        chunk->pipeline.MarkMeshCalculated();
        chunk->pipeline.MarkBuilt();
        return chunk;
    }

    // Input as the window delivers it, at the start of the next frame.
    void SetKeyNextFrame(Engine::KeyCode key, bool down) {
        // Captured by value because the lambda runs later, inside the next RunFrames. The key then
        // stays as set until another event changes it.
        window.At(runtime.time.frameCount + 1,
                  [key, down](Engine::InputState& input) { input.SetKey(key, down); });
    }
    void SetButtonNextFrame(int button, bool down) {
        window.At(runtime.time.frameCount + 1, [button, down](Engine::InputState& input) {
            input.SetMouseButton(button, down);
        });
    }

    void RunFrames(int count) {
        for (int i = 0; i < count; i++) {
            loop.RunFrame();
        }
    }

    // Started, placed in chunk (2, 0, 2), entered and in control.
    void SpawnAndTakeControl() {
        RunFrames(1);
        // Chunk 2 begins at block 2 * 4 = 8, so block 1 of it puts the player at (9, 1.5, 9).
        player->MoveToReadyPosition(GeneratedChunk(Index(2, 0, 2)), Index(1, 1, 1));
        calls.canSpawn = true;
        player->CheckAndSpawnIntoWorld();
        // 7 * 0.25 = 1.75 s, one frame more than the spawning delay of 1.5 s.
        RunFrames(7);
        // A failed ASSERT leaves this helper only; the calling test carries on.
        ASSERT_TRUE(player->IsInControl());
    }

    // Declaration order matters from here on: loop refers to clock and window, and saving needs
    // the folder's path.
    Engine::Runtime runtime;
    // A quarter has an exact binary form, so frame times add up without rounding and tests may
    // count frames to a limit.
    Engine::FixedClock clock{0.25};
    Engine::ScriptedWindow window;
    Engine::FrameLoop loop{clock, &window};
    TestSupport::TempFolder folder;
    Delvemark::Saving saving{folder.path};
    Delvemark::BlockDatabase database;
    Delvemark::WorldSettings settings;
    Delvemark::GameData gameData;
    std::unique_ptr<Delvemark::ChunkManager> manager;
    Engine::GameObject* body = nullptr;
    Player* player = nullptr;
    FakeMotor* motor = nullptr;
    Delvemark::FlyingControls* flying = nullptr;
    WorldCalls calls;
};

}  // namespace PlayerTests
