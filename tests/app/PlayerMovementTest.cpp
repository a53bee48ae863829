#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/FlatWorld.h"
#include "engine/Input.h"
#include "engine/physics/CharacterController.h"
#include "gameplay/CharacterMotor.h"
#include "gameplay/Player.h"
#include "support/TempFolder.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"

namespace {

using Delvemark::BlockType;
using Delvemark::Index;
using Delvemark::Player;
using Engine::KeyCode;
using TestWorld::FlatTerrain;
using TestWorld::HeadlessGame;

constexpr float FeetHeight = FlatTerrain::GrassHeight + 0.5f;

// Every landing the motor tells of.
class LandingLog : public Engine::CloneableComponent<LandingLog>,
                   public Moving::CharacterMotorListener {
public:
    void OnJump() override { jumps++; }
    void OnLanded(const Moving::Landing& landing) override { landings.push_back(landing); }
    int jumps = 0;
    std::vector<Moving::Landing> landings;
};

// The player of the flat world, in control, standing still on the grass
// with its stomach half full (so that health neither regenerates nor drains).
class PlayerMovementTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::PlayerPrefs::UseFile(folder.path / "preferences.json");
        ASSERT_EQ(TestWorld::ChooseSlot(folder.path, 5), 0);
        // Eight chunks of four blocks around: room for a run of five seconds.
        game = std::make_unique<HeadlessGame>(TestWorld::FlatWorld(folder.path, 8));
        ASSERT_TRUE(game->RunUntil([&] { return game->Player().IsInControl(); }));
        player = &game->Player();
        motor = player->gameObject().GetComponent<Moving::CharacterMotor>();
        ASSERT_NE(motor, nullptr);
        log = &player->gameObject().AddComponent<LandingLog>();
        player->stats.hunger = 10.0f;
        player->UpdateHunger(0.0f);
        game->RunSeconds(0.5);
        ASSERT_TRUE(motor->IsGrounded());
    }
    void TearDown() override {
        game.reset();
        Engine::PlayerPrefs::UseFile(folder.path / "unused.json");
    }

    glm::vec3 Feet() const { return player->FeetPosition(); }
    // Holds a key for so many frames, starting with the next one, and runs them.
    void Hold(KeyCode key, int frames) {
        game->SetKeyNextFrame(key, true);
        for (int i = 0; i < frames; i++) {
            game->Frame();
        }
        game->SetKeyNextFrame(key, false);
        game->Frame();
    }
    // Writes a block into the world as the player's hand would: the chunk is
    // rebuilt at once, colliders and all.
    void SetBlock(const Index& at, BlockType type) {
        std::shared_ptr<Delvemark::Chunk> chunk =
            game->Manager().GetChunkAtPosition(at.ToVector3());
        ASSERT_TRUE(chunk) << at.ToString();
        chunk->SetBlock(at - Index(chunk->indexX, chunk->indexY, chunk->indexZ), type, true, true,
                        true);
    }
    // The player's feet go to the middle of block column (x, z), on the grass.
    glm::ivec2 Column() const {
        const glm::vec3 at = player->Position();
        return {static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.z))};
    }

    TestSupport::TempFolder folder;
    std::unique_ptr<HeadlessGame> game;
    Player* player = nullptr;
    Moving::CharacterMotor* motor = nullptr;
    LandingLog* log = nullptr;
};

TEST_F(PlayerMovementTest, FiveSecondsOfWalkingCoverWhatTheMotorsSpeedGives) {
    struct Case {
        const char* name;
        bool run;
    };
    const glm::vec3 origin = player->Position();
    for (const Case c : {Case{"walking", false}, Case{"running", true}}) {
        SCOPED_TRACE(c.name);
        // Each from the same place: the small test world does not reach far.
        player->Teleport(origin);
        game->RunSeconds(0.5);
        const glm::vec3 start = player->Position();
        if (c.run) {
            game->SetKeyNextFrame(KeyCode::LeftControl, true);
        }
        Hold(KeyCode::W, 300);
        const glm::vec3 end = player->Position();
        game->SetKeyNextFrame(KeyCode::LeftControl, false);
        game->RunSeconds(1.0);  // to a stop
        const float speed =
            motor->movement.maxForwardSpeed * (c.run ? motor->movement.runSpeedMultiplier : 1.0f);
        // The keyboard's axis takes a third of a second to reach full strength,
        // and the motor's input shaping squares it on the way: that third of a
        // second covers a third of the distance it would at full speed.
        const float expected = speed * (5.0f - 1.0f / 3.0f + 1.0f / 9.0f);
        EXPECT_NEAR(end.z - start.z, expected, 0.25f);
        EXPECT_NEAR(end.x, start.x, 1e-3f);
        EXPECT_NEAR(Feet().y, FeetHeight, 0.02f);
        EXPECT_TRUE(motor->IsGrounded());
    }
    EXPECT_EQ(log->jumps, 0);
    EXPECT_EQ(player->stats.health, 20.0f);
}

TEST_F(PlayerMovementTest, AJumpRisesAsHighAsTheMotorsSettingsSayAndAnEarlyPressStillJumps) {
    // Held: the base height and the extra height of holding the button.
    float highest = Feet().y;
    game->SetKeyNextFrame(KeyCode::Space, true);
    for (int frame = 0; frame < 90; frame++) {
        game->Frame();
        highest = std::max(highest, Feet().y);
    }
    game->SetKeyNextFrame(KeyCode::Space, false);
    game->RunSeconds(1.5);
    const float held = motor->jumping.baseHeight + motor->jumping.extraHeight;
    EXPECT_NEAR(highest - FeetHeight, held, 0.08f);
    ASSERT_EQ(log->jumps, 1);
    EXPECT_TRUE(motor->IsGrounded());

    // A quick tap (a frame may pass without a physics step, so three frames),
    // to time the fall back down.
    int landedAt = -1;
    Hold(KeyCode::Space, 3);
    for (int frame = 0; frame < 120 && landedAt < 0; frame++) {
        game->Frame();
        if (frame > 5 && motor->IsGrounded()) {
            landedAt = frame;
        }
    }
    ASSERT_GT(landedAt, 20);
    ASSERT_EQ(log->jumps, 2);
    game->RunSeconds(1.0);

    // The same jump again, and jump pressed a tenth of a second before it
    // lands and held: it jumps again on landing. Pressed half a second early,
    // it does not.
    for (const float early : {0.1f, 0.5f}) {
        SCOPED_TRACE(early);
        const int jumpsBefore = log->jumps;
        Hold(KeyCode::Space, 3);
        const int pressAt = landedAt - static_cast<int>(std::lround(early * 60.0f));
        for (int frame = 0; frame < pressAt; frame++) {
            game->Frame();
        }
        // Held through the landing, as a finger on the key would be.
        Hold(KeyCode::Space, static_cast<int>(std::lround(early * 60.0f)) + 6);
        game->RunSeconds(0.2);
        EXPECT_EQ(log->jumps - jumpsBefore, early < 0.2f ? 2 : 1);
        game->RunSeconds(1.5);
        ASSERT_TRUE(motor->IsGrounded());
    }
}

TEST_F(PlayerMovementTest, InWaterThePlayerSwimsUp) {
    // A pool of 3 x 3 columns, four blocks deep, in place of the ground.
    const glm::ivec2 column = Column();
    for (int x = column.x - 1; x <= column.x + 1; x++) {
        for (int z = column.y + 2; z <= column.y + 4; z++) {
            for (int y = 10; y <= FlatTerrain::GrassHeight; y++) {
                SetBlock(Index(x, y, z), BlockType::Water);
            }
        }
    }
    // Dropped in at the bottom.
    player->Teleport(
        glm::vec3(static_cast<float>(column.x), 10.5f, static_cast<float>(column.y + 3)));
    game->RunSeconds(1.0);
    ASSERT_TRUE(motor->IsSwimming());
    EXPECT_TRUE(player->stats.bars.airShown);
    const float bottom = Feet().y;
    // Strokes of the jump key.
    for (int stroke = 0; stroke < 12; stroke++) {
        Hold(KeyCode::Space, 10);
        game->RunSeconds(0.1);
    }
    EXPECT_GT(Feet().y, bottom + 2.0f);
    EXPECT_EQ(player->stats.health, 20.0f);
}

TEST_F(PlayerMovementTest, ThePlayerClimbsAFiveBlockLadderAndStepsOffAtTheTop) {
    // A block of stone five high and three deep two blocks ahead, the ladder
    // on its near side.
    const glm::ivec2 column = Column();
    for (int y = FlatTerrain::GrassHeight + 1; y <= FlatTerrain::GrassHeight + 5; y++) {
        for (int z = column.y + 3; z <= column.y + 5; z++) {
            SetBlock(Index(column.x, y, z), BlockType::Stone);
        }
        SetBlock(Index(column.x, y, column.y + 2), BlockType::WoodenLadder);
    }
    const float top = FlatTerrain::GrassHeight + 5.5f;
    // Looking ahead and a little up, forward walks into the ladder and climbs.
    game->MoveMouseNextFrame({0.0f, 10.0f});
    game->Frame();
    bool climbed = false;
    game->SetKeyNextFrame(KeyCode::W, true);
    for (int frame = 0; frame < 60 * 20 && Feet().y < top - 0.01f; frame++) {
        game->Frame();
        climbed |= motor->IsClimbing();
    }
    EXPECT_TRUE(climbed);
    // Over the top and onto the stone, where it lands and the climb ends.
    EXPECT_TRUE(game->RunUntil([&] { return motor->IsGrounded(); }, 10.0));
    game->SetKeyNextFrame(KeyCode::W, false);
    game->RunSeconds(0.5);
    EXPECT_NEAR(Feet().y, top, 0.05f);
    EXPECT_GT(player->Position().z, static_cast<float>(column.y) + 2.5f);
    EXPECT_TRUE(motor->IsGrounded());
    EXPECT_FALSE(motor->IsClimbing());
}

TEST_F(PlayerMovementTest, ATwentyBlockDropDamagesOnceByTheTablesAmount) {
    // Onto the corner where four chunks meet: four colliders under the
    // capsule, each of which the controller reports as it lands.
    const glm::vec3 start = player->Position();
    const auto corner = [](float at) { return 4.0f * std::round((at + 0.5f) / 4.0f) - 0.5f; };
    player->Teleport(glm::vec3(corner(start.x), start.y + 20.0f, corner(start.z)));
    ASSERT_TRUE(game->RunUntil([&] { return !log->landings.empty(); }, 30.0));
    const float fallSpeed = log->landings.front().fallSpeed;
    EXPECT_NEAR(log->landings.front().fallHeight, 20.0f, 0.05f);
    // A fall of 20 blocks ends close to the motor's top speed.
    EXPECT_LT(fallSpeed, -19.0f);
    const float expected = 20.0f + player->stats.FallDamage(fallSpeed);
    EXPECT_NEAR(player->stats.health, expected, 1e-4f);
    EXPECT_LT(player->stats.health, 5.0f);
    game->RunSeconds(2.0);
    EXPECT_EQ(log->landings.size(), 1u);
    EXPECT_NEAR(player->stats.health, expected, 1e-4f);
    EXPECT_NEAR(Feet().y, FeetHeight, 0.02f);
}

}  // namespace
