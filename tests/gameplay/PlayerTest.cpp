#include <gtest/gtest.h>

#include <memory>

#include "content/BlockCatalogue.h"
#include "engine/Clock.h"
#include "engine/FrameLoop.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MathHelpers.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"
#include "gameplay/Player.h"
#include "gameplay/ScriptedWalk.h"
#include "generation/WorldSettings.h"
#include "persistence/GameData.h"
#include "persistence/Saving.h"
#include "support/TempFolder.h"
#include "world/BlockDatabase.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"

namespace {

using Delvemark::BlockType;
using Delvemark::Chunk;
using Delvemark::Direction;
using Delvemark::Index;
using Delvemark::Player;

// Counts what the player asks of the world.
struct WorldCalls {
    bool canSpawn = false;
    int expansions = 0;
    int entries = 0;
};

// A player over a tiny world of 4 x 8 x 4 chunks (sea level 4) with no
// chunk yet; chunks are made by the tests.
class PlayerTest : public ::testing::Test {
protected:
    PlayerTest() {
        Delvemark::FillBlockDatabase(database);
        database.Start();
        settings.seaLevel = 4;
        settings.maxTerrainHeight = 6;
        settings.Initialise(8);

        Engine::GameObject& body = Engine::GameObject::Create("Player");
        player = &body.AddComponent<Player>();
        motor = &body.AddComponent<Delvemark::ScriptedWalk>();
        player->motor = motor;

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
        player->world.chunkManager = manager.get();
        player->world.gameData = &gameData;
        player->world.worldSettings = &settings;
        player->world.canSpawnIntoWorld = [this] { return calls.canSpawn; };
        player->world.startExpandingWorld = [this] { calls.expansions++; };
        player->onEnteredWorld = [this] { calls.entries++; };
    }
    ~PlayerTest() override {
        loop.Shutdown();
        Delvemark::BlockDatabase::Instance = nullptr;
    }

    std::shared_ptr<Chunk> GeneratedChunk(const Index& index) {
        std::shared_ptr<Chunk> chunk = manager->SpawnChunk(Index(0, 0, 0), index, 0);
        for (int32_t raw = 0; raw < chunk->BlockCount(); raw++) {
            chunk->SetBlockRawNoLight(raw, BlockType::Air);
        }
        chunk->terrainNeedsGenerated = false;
        chunk->meshNeedsLight = false;
        chunk->meshNeedsCalculated = false;
        chunk->meshNeedsBuilt = false;
        return chunk;
    }

    void RunFrames(int count) {
        for (int i = 0; i < count; i++) {
            loop.RunFrame();
        }
    }

    Engine::Runtime runtime;
    Engine::FixedClock clock{0.25};
    Engine::FrameLoop loop{clock};
    Delvemark::BlockDatabase database;
    Delvemark::WorldSettings settings;
    Delvemark::GameData gameData;
    std::unique_ptr<Delvemark::ChunkManager> manager;
    Player* player = nullptr;
    Delvemark::ScriptedWalk* motor = nullptr;
    WorldCalls calls;
};

TEST_F(PlayerTest, ANewPlayerWaitsDisabledHighAboveItsColumn) {
    player->transform().SetPosition({10.0f, 0.0f, 11.0f});
    RunFrames(1);
    EXPECT_FALSE(player->enabled());
    EXPECT_FALSE(motor->enabled());
    EXPECT_TRUE(player->lookingForGround);
    EXPECT_FALSE(player->IsInStartingPosition());
    EXPECT_EQ(player->Position(), glm::vec3(10.0f, 11.0f, 11.0f));  // 6 + 4 + 1
}

TEST_F(PlayerTest, ARestoredPlayerKeepsItsPlaceUnlessItFellOutOfTheWorld) {
    struct Case {
        glm::vec3 saved;
        glm::vec3 expected;
        bool lookingForGround;
    };
    for (const Case& c : {Case{{5.0f, 7.5f, -3.0f}, {5.0f, 7.5f, -3.0f}, false},
                          Case{{5.0f, -2.0f, -3.0f}, {5.0f, 11.0f, -3.0f}, true}}) {
        Engine::GameObject& body = Engine::GameObject::Create("Restored");
        Player& restored = body.AddComponent<Player>();
        restored.world = player->world;
        Delvemark::GameData saved;
        saved.newSaveFile = false;
        saved.playerStartingPosition = c.saved;
        saved.playerStartingDirection = {1.0f, 0.0f, 0.0f};
        restored.world.gameData = &saved;
        RunFrames(1);
        EXPECT_EQ(restored.Position(), c.expected);
        EXPECT_EQ(restored.lookingForGround, c.lookingForGround);
        EXPECT_NEAR(restored.Forward().x, 1.0f, 1e-5f);
        Engine::DestroyImmediate(body);
    }
}

TEST_F(PlayerTest, PlacementStandsOnTheDryLandFoundOnceAndOnlyOnce) {
    RunFrames(1);
    std::shared_ptr<Chunk> chunk = GeneratedChunk(Index(2, 0, 2));
    player->MoveToReadyPosition(chunk, Index(1, 3, 2));
    EXPECT_TRUE(player->IsInStartingPosition());
    EXPECT_FALSE(player->lookingForGround);
    EXPECT_EQ(player->Position(), glm::vec3(9.0f, 3.5f, 10.0f));

    Engine::LogCapture log;
    player->MoveToReadyPosition(chunk, Index(0, 0, 0));
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Error, "Attempting to spawn player more than once!"));
    EXPECT_EQ(player->Position(), glm::vec3(9.0f, 3.5f, 10.0f));
}

TEST_F(PlayerTest, WithoutDryLandTheStartingChunkGetsAGrassBlockToStandOn) {
    RunFrames(1);
    std::shared_ptr<Chunk> chunk = GeneratedChunk(Index(2, 0, 2));
    player->MoveToReadyPosition(nullptr, Index(0, 0, 0));
    const int32_t half = Delvemark::ChunkManager::HalfChunkWidth;
    EXPECT_EQ(chunk->GetBlockTypeSimple(half, 4, half), BlockType::Grass);
    EXPECT_EQ(player->Position(), glm::vec3(8.0f + half, 4.5f, 8.0f + half));
}

TEST_F(PlayerTest, WithoutAStartingChunkThePlayerGoesToTheWorldsStart) {
    RunFrames(1);
    Engine::LogCapture log;
    player->MoveToReadyPosition(nullptr, Index(0, 0, 0));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "Failed to find starting chunk! Moving player to world start"));
    EXPECT_EQ(player->Position(), glm::vec3(0.0f, 10.0f, 0.0f));
    EXPECT_TRUE(player->IsInStartingPosition());
    EXPECT_TRUE(player->lookingForGround);  // the fallback chunk is not there either
}

TEST_F(PlayerTest, ThePlayerEntersOncePlacedAndTheWorldIsReadyAndGetsControlLater) {
    RunFrames(1);
    player->CheckAndSpawnIntoWorld();
    calls.canSpawn = true;
    player->CheckAndSpawnIntoWorld();
    EXPECT_FALSE(player->HasEnteredWorld());  // not placed yet

    player->MoveToReadyPosition(GeneratedChunk(Index(2, 0, 2)), Index(1, 1, 1));
    calls.canSpawn = false;
    player->CheckAndSpawnIntoWorld();
    EXPECT_FALSE(player->HasEnteredWorld());  // too few chunks shown

    calls.canSpawn = true;
    player->CheckAndSpawnIntoWorld();
    player->CheckAndSpawnIntoWorld();
    EXPECT_TRUE(player->HasEnteredWorld());
    EXPECT_TRUE(player->enabled());
    EXPECT_EQ(calls.expansions, 1);
    EXPECT_EQ(calls.entries, 1);
    EXPECT_FALSE(player->IsInControl());
    EXPECT_FALSE(motor->enabled());

    RunFrames(5);  // 1.5 s of spawning delay at 0.25 s a frame
    EXPECT_FALSE(player->IsInControl());
    RunFrames(1);
    EXPECT_TRUE(player->IsInControl());
    EXPECT_TRUE(motor->enabled());
}

TEST_F(PlayerTest, FacingFollowsTheCompassAndLookingUpNegatesIt) {
    struct Case {
        glm::vec3 camera;
        bool invert;
        int32_t expected;
    };
    const Case cases[] = {
        {{-1.0f, 0.0f, 0.1f}, false, static_cast<int32_t>(Direction::Right)},
        {{1.0f, 0.0f, 0.1f}, false, static_cast<int32_t>(Direction::Left)},
        {{0.1f, 0.0f, 1.0f}, false, static_cast<int32_t>(Direction::Front)},
        {{0.1f, 0.0f, 1.0f}, true, static_cast<int32_t>(Direction::Back)},
        {{0.1f, 0.0f, -1.0f}, false, static_cast<int32_t>(Direction::Back)},
        {{0.1f, 0.0f, -1.0f}, true, static_cast<int32_t>(Direction::Front)},
        {{0.0f, 0.8f, 0.6f}, true, -5},
        {{0.0f, 1.0f, 0.0f}, false, -2},  // four equal products: left wins
    };
    for (const Case& c : cases) {
        player->lastCameraDirection = c.camera;
        EXPECT_EQ(static_cast<int32_t>(player->GetDirectionFacing(c.invert)), c.expected)
            << c.camera.x << "," << c.camera.y << "," << c.camera.z;
    }
}

TEST_F(PlayerTest, OnlyAPlacedPlayerWritesItsPlace) {
    TestSupport::TempFolder folder;
    Delvemark::Saving saving(folder.path);
    saving.SetSaveFileNumber(0);
    RunFrames(1);
    player->SavePlayerState(saving);
    EXPECT_FALSE(saving.HasKey(Player::PositionTag));

    player->MoveToReadyPosition(GeneratedChunk(Index(2, 0, 2)), Index(1, 1, 1));
    player->transform().SetRotation(Engine::MathHelpers::Euler(0.0f, 90.0f, 0.0f));
    player->SavePlayerState(saving);
    EXPECT_EQ(saving.GetVector3(Player::PositionTag), glm::vec3(9.0f, 1.5f, 9.0f));
    const glm::vec3 direction = saving.GetVector3(Player::DirectionTag);
    EXPECT_NEAR(direction.x, 1000.0f, 0.01f);
    EXPECT_NEAR(direction.z, 0.0f, 0.01f);
    EXPECT_EQ(saving.GetVector3(Player::RegionTag), glm::vec3(0.0f));
    EXPECT_EQ(saving.GetVector3(Player::ChunkTag), glm::vec3(2.0f, 0.0f, 2.0f));

    // Its chunk gone, the place is still known: chunk (6, 1, -1) is chunk
    // (2, 1, 3) of region (1, 0, -1).
    player->Teleport({25.0f, 9.0f, -3.0f});
    player->SavePlayerState(saving);
    EXPECT_EQ(saving.GetVector3(Player::RegionTag), glm::vec3(1.0f, 0.0f, -1.0f));
    EXPECT_EQ(saving.GetVector3(Player::ChunkTag), glm::vec3(2.0f, 1.0f, 3.0f));
}

TEST(ScriptedWalkTest, WalksEachLegLevelThenTurnsAndStopsAtTheEnd) {
    Engine::Runtime runtime;
    Engine::GameObject& body = Engine::GameObject::Create("Walker");
    body.transform().SetRotation(Engine::MathHelpers::Euler(30.0f, 0.0f, 0.0f));  // looking down
    auto& walk = body.AddComponent<Delvemark::ScriptedWalk>();
    walk.blocksPerSecond = 10.0f;
    walk.legs = {{15.0f, 90.0f}, {5.0f, 0.0f}};
    walk.repeat = false;
    walk.Advance(1.0f);
    EXPECT_NEAR(body.transform().position().z, 10.0f, 1e-4f);
    EXPECT_NEAR(body.transform().position().y, 0.0f, 1e-4f);
    walk.Advance(1.0f);  // 5 more ahead, the turn to +x, then 5 along it
    EXPECT_NEAR(body.transform().position().z, 15.0f, 1e-4f);
    EXPECT_NEAR(body.transform().position().x, 5.0f, 1e-4f);
    EXPECT_TRUE(walk.Finished());
    walk.Advance(1.0f);
    EXPECT_NEAR(body.transform().position().x, 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ(walk.DistanceWalked(), 20.0f);
}

}  // namespace
