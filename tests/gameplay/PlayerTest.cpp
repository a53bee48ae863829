/*
 * Follows a player from its first frame to full control, then checks flying and the direction it
 * faces. A new player starts disabled above the world, is placed once on land or a fallback,
 * enters when the world reports ready, and gets its motor after a delay. The tests stop at each of
 * these steps and check what is on and what is still off. Facing is tested both as a calculation
 * from a given camera direction and as a value refreshed by running frames.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/Log.h"
#include "engine/MathHelpers.h"
#include "gameplay/PlayerFixture.h"
#include "gameplay/ScriptedWalk.h"

namespace {

using Delvemark::BlockType;
using Delvemark::Chunk;
using Delvemark::Index;
using Delvemark::Player;

using Delvemark::Direction;
using PlayerTests::PlayerFixture;

using PlayerTest = PlayerFixture;

TEST_F(PlayerTest, ANewPlayerWaitsDisabledHighAboveItsColumnWithFullStatistics) {
    player->transform().SetPosition({10.0f, 0.0f, 11.0f});
    RunFrames(1);
    EXPECT_FALSE(player->enabled());
    EXPECT_FALSE(motor->enabled());
    EXPECT_TRUE(player->lookingForGround);
    EXPECT_FALSE(player->IsInStartingPosition());
    EXPECT_EQ(player->Position(), glm::vec3(10.0f, 11.0f, 11.0f));  // 6 + 4 + 1
    EXPECT_EQ(player->stats.health, 20.0f);
    EXPECT_EQ(player->stats.armour, 20.0f);
    EXPECT_EQ(player->stats.hunger, 20.0f);
    EXPECT_TRUE(player->stats.isRegeneratingHealth);
    // The bars wait for the intro.
    EXPECT_EQ(player->stats.bars.health, 0.0f);
}

TEST_F(PlayerTest, ARestoredPlayerKeepsItsPlaceUnlessItFellOutOfTheWorld) {
    struct Case {
        glm::vec3 saved;
        glm::vec3 expected;
        bool lookingForGround;
    };
    // A height below 0 counts as fallen out: x and z are kept, but the player goes up to the
    // waiting height of 11 and looks for ground like a new one.
    for (const Case& c : {Case{{5.0f, 7.5f, -3.0f}, {5.0f, 7.5f, -3.0f}, false},
                          Case{{5.0f, -2.0f, -3.0f}, {5.0f, 11.0f, -3.0f}, true}}) {
        Engine::GameObject& other = Engine::GameObject::Create("Restored");
        Player& restored = other.AddComponent<Player>();
        Link(restored);
        Delvemark::GameData saved;
        saved.newSaveFile = false;
        saved.playerStartingPosition = c.saved;
        // The upward 0.4 must be dropped and the rest brought to length 1, so forward becomes (1,
        // 0, 0).
        saved.playerStartingDirection = {1.0f, 0.4f, 0.0f};
        restored.world.gameData = &saved;
        RunFrames(1);
        EXPECT_EQ(restored.Position(), c.expected);
        EXPECT_EQ(restored.lookingForGround, c.lookingForGround);
        // The body turns only about the vertical.
        EXPECT_NEAR(restored.Forward().x, 1.0f, 1e-5f);
        EXPECT_NEAR(restored.transform().forward().y, 0.0f, 1e-5f);
        // The player points to saved, a local of this round, and must not see another frame after
        // it.
        Engine::DestroyImmediate(other);
    }
}

TEST_F(PlayerTest, PlacementStandsOnTheDryLandFoundOnceAndOnlyOnce) {
    RunFrames(1);
    std::shared_ptr<Chunk> chunk = GeneratedChunk(Index(2, 0, 2));
    player->MoveToReadyPosition(chunk, Index(1, 3, 2));
    EXPECT_TRUE(player->IsInStartingPosition());
    EXPECT_FALSE(player->lookingForGround);
    // Chunk 2 begins at 8, so block (1, 3, 2) gives x 9 and z 10; half a block above index 3 is
    // its top face, 3.5.
    EXPECT_EQ(player->Position(), glm::vec3(9.0f, 3.5f, 10.0f));
    EXPECT_EQ(motor->teleports, 1);

    Engine::LogCapture log;
    // A different block, so a second placement that went through would show as a changed position.
    player->MoveToReadyPosition(chunk, Index(0, 0, 0));
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Error, "Attempting to spawn player more than once!"));
    EXPECT_EQ(player->Position(), glm::vec3(9.0f, 3.5f, 10.0f));
}

TEST_F(PlayerTest, WithoutDryLandTheStartingChunkGetsAGrassBlockToStandOn) {
    RunFrames(1);
    // Has to exist before the call: with no land given, the player falls back on the starting
    // chunk in the game data, which is this one. The grass goes in at sea level, 4, in the middle
    // of the chunk.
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
    // The start is the origin at the world's height, 4 + 6 = 10. The player counts as placed all
    // the same, so entering the world is not blocked for ever.
    EXPECT_EQ(player->Position(), glm::vec3(0.0f, 10.0f, 0.0f));
    EXPECT_TRUE(player->IsInStartingPosition());
    EXPECT_TRUE(player->lookingForGround);  // the fallback chunk is not there either
}

TEST_F(PlayerTest, ThePlayerEntersOncePlacedAndTheWorldIsReadyAndGetsControlAfterTheDelay) {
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
    // The repeated call must change nothing; the counters below would read 2 if the player entered
    // twice.
    player->CheckAndSpawnIntoWorld();
    EXPECT_TRUE(player->HasEnteredWorld());
    EXPECT_TRUE(player->enabled());
    EXPECT_EQ(calls.expansions, 1);
    EXPECT_EQ(calls.entries, 1);
    EXPECT_FALSE(player->IsInControl());
    // Entering enables the player but not its motor, so it cannot walk or fall during the delay.
    EXPECT_FALSE(motor->enabled());
    EXPECT_FALSE(player->HudShown());

    // 5 frames are 1.25 s, still short of the delay; the sixth reaches 1.5 s exactly, and that is
    // enough.
    RunFrames(5);  // 1.5 s of spawning delay at 0.25 s a frame
    EXPECT_FALSE(player->IsInControl());
    EXPECT_FALSE(motor->enabled());
    RunFrames(1);
    EXPECT_TRUE(player->IsInControl());
    EXPECT_TRUE(motor->enabled());
    EXPECT_FALSE(flying->enabled());
    EXPECT_TRUE(player->HudShown());
}

TEST_F(PlayerTest, TheBarsFillOverTheIntroThenFollowTheStatistics) {
    // Stored before the first frame, because that is when the player loads its statistics. Bars
    // show a share of 20, so 10 fills half.
    saving.SetFloat(Player::HealthTag, 10.0f);
    saving.SetFloat(Player::HungerTag, 10.0f);  // neither regenerating nor starving
    SpawnAndTakeControl();                      // the intro (1 s) is over by now
    EXPECT_TRUE(player->stats.IntroFinished());
    EXPECT_FLOAT_EQ(player->stats.bars.health, 0.5f);
    EXPECT_FLOAT_EQ(player->stats.bars.hunger, 0.5f);

    Delvemark::PlayerStats stats;
    stats.health = 10.0f;
    stats.hunger = 20.0f;
    // A quarter of the intro shows a quarter of the final bar: 0.5 * 0.25 = 0.125.
    stats.AdvanceIntro(0.25f, 1.0f);
    EXPECT_FLOAT_EQ(stats.bars.health, 0.5f * 0.25f);
    stats.UpdateHealth(-5.0f);  // the intro holds the bars
    EXPECT_FLOAT_EQ(stats.bars.health, 0.5f * 0.25f);
    // Brings the intro to 1.25 s of 1 s. The bar must stop at its true value, 5 / 20 = 0.25, which
    // includes the loss held back above, and not overshoot it.
    for (int i = 0; i < 4; i++) {
        stats.AdvanceIntro(0.25f, 1.0f);
    }
    EXPECT_TRUE(stats.IntroFinished());
    EXPECT_FLOAT_EQ(stats.bars.health, 0.25f);
    stats.UpdateHealth(5.0f);
    EXPECT_FLOAT_EQ(stats.bars.health, 0.5f);
}

TEST_F(PlayerTest, SavedFlyingIsRestoredOnlyWhereFlyingIsAllowed) {
    for (bool allowed : {true, false}) {
        SCOPED_TRACE(allowed);
        Engine::GameObject& other = Engine::GameObject::Create("Flyer");
        Player& flyer = other.AddComponent<Player>();
        auto& otherMotor = other.AddComponent<PlayerTests::FakeMotor>();
        auto& otherFlying = other.AddComponent<Delvemark::FlyingControls>();
        flyer.motor = &otherMotor;
        flyer.flyingControls = &otherFlying;
        flyer.enableFlying = allowed;
        Link(flyer);
        saving.SetInt(Player::FlyingTag, 1);
        RunFrames(1);
        // Each round generates a different chunk, since the one from the round before is still in
        // the manager.
        flyer.MoveToReadyPosition(GeneratedChunk(Index(allowed ? 3 : 1, 0, 2)), Index(1, 1, 1));
        calls.canSpawn = true;
        flyer.CheckAndSpawnIntoWorld();
        RunFrames(7);
        EXPECT_EQ(flyer.IsFlying(), allowed);
        // Without flying the player must still be able to move.
        EXPECT_EQ(otherMotor.enabled(), !allowed);
        Engine::DestroyImmediate(other);
    }
}

TEST_F(PlayerTest, FlyingKeySwitchesBetweenMotorAndFlyingOnceInControl) {
    SpawnAndTakeControl();
    SetKeyNextFrame(Engine::KeyCode::R, true);
    RunFrames(1);
    EXPECT_TRUE(player->IsFlying());
    EXPECT_FALSE(motor->enabled());
    // The switch reacts to the key going down, so it has to be let go for a frame before a second
    // press can count.
    SetKeyNextFrame(Engine::KeyCode::R, false);
    RunFrames(1);
    SetKeyNextFrame(Engine::KeyCode::R, true);
    RunFrames(1);
    EXPECT_FALSE(player->IsFlying());
    EXPECT_TRUE(motor->enabled());

    // Not allowed: the fly buttons still toggle, the controls do not.
    Engine::GameObject& up = Engine::GameObject::Create("Fly Up");
    // Starts hidden, so that being shown afterwards proves the toggle ran although flying stayed
    // off.
    up.SetActive(false);
    player->FlyUp = &up;
    player->enableFlying = false;
    player->ToggleFlying();
    EXPECT_FALSE(player->IsFlying());
    EXPECT_TRUE(up.activeSelf());
}

// The sideways direction with the largest product wins, and invert swaps front and back but leaves
// left and right. A steep upward look then negates the number. For (0, 0.8, 0.6) inverted: front
// wins, becomes back, 5, and 0.8 is steep enough, so -5; 0.75 is not. The comparison uses integers
// because the negated values are no enumerators of Direction.
TEST_F(PlayerTest, FacingFollowsTheCompassAndLookingUpNegatesIt) {
    struct Case {
        glm::vec3 camera;
        bool invert;
        int32_t expected;
    };
    const Case cases[] = {
        {{-1.0f, 0.0f, 0.1f}, false, static_cast<int32_t>(Direction::Right)},
        {{1.0f, 0.0f, 0.1f}, false, static_cast<int32_t>(Direction::Left)},
        {{1.0f, 0.0f, 0.1f}, true, static_cast<int32_t>(Direction::Left)},
        {{0.1f, 0.0f, 1.0f}, false, static_cast<int32_t>(Direction::Front)},
        {{0.1f, 0.0f, 1.0f}, true, static_cast<int32_t>(Direction::Back)},
        {{0.1f, 0.0f, -1.0f}, false, static_cast<int32_t>(Direction::Back)},
        {{0.1f, 0.0f, -1.0f}, true, static_cast<int32_t>(Direction::Front)},
        // A tie between left and forward goes to the left.
        {{-0.7071f, 0.0f, 0.7071f}, false, static_cast<int32_t>(Direction::Right)},
        {{0.0f, 0.8f, 0.6f}, true, -5},
        {{0.0f, 0.75f, 0.66f}, false, static_cast<int32_t>(Direction::Front)},  // not steep enough
        // Straight up: four equal products, left wins, negated.
        {{0.0f, 1.0f, 0.0f}, false, -2},
        {{0.0f, 1.0f, 0.0f}, true, -2},
        // Straight down: the same tie, not negated.
        {{0.0f, -1.0f, 0.0f}, false, static_cast<int32_t>(Direction::Right)},
    };
    for (const Case& c : cases) {
        player->SetCameraDirection(c.camera);
        EXPECT_EQ(static_cast<int32_t>(player->GetDirectionFacing(c.invert)), c.expected)
            << c.camera.x << "," << c.camera.y << "," << c.camera.z << " invert " << c.invert;
    }
}

TEST_F(PlayerTest, TheFacingFollowsTheCameraEveryFrame) {
    // A child of the player, so turning the body by 90 degrees turns the camera to +x as well.
    Engine::GameObject& camera = Engine::GameObject::Create("Main Camera", &player->transform());
    camera.AddComponent<Engine::Camera>();
    SpawnAndTakeControl();
    player->transform().SetRotation(Engine::MathHelpers::Euler(0.0f, 90.0f, 0.0f));
    RunFrames(1);
    EXPECT_EQ(player->GetDirectionFacing(false), Direction::Left);  // looking along +x
    // Tilts the camera 80 degrees up. The little that is left of its sideways direction still
    // points along +x, so the result is Left, 3, negated.
    camera.transform().SetLocalRotation(Engine::MathHelpers::Euler(-80.0f, 0.0f, 0.0f));
    RunFrames(1);
    EXPECT_EQ(static_cast<int32_t>(player->GetDirectionFacing(false)), -3);
}

}  // namespace
