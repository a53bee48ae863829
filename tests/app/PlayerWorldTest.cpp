/*
 * Follows the player through entering, leaving and reopening a world, in a headless game on flat
 * terrain. A test chooses a save slot, builds a game on the same temporary folder and runs frames
 * until the player is in control, because before that the player is still being placed. To look at
 * what was saved, the world is closed first and the store is then read afresh from disk. Reopening
 * slot 0 in a second game shows what the player takes back from it. The preferences file is shared
 * by the whole process, so the fixture points it into the test's own folder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "app/FlatWorld.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "gameplay/Player.h"
#include "persistence/Saving.h"
#include "support/TempFolder.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"

namespace {

using Delvemark::Player;
using TestWorld::FlatTerrain;
using TestWorld::HeadlessGame;

// Where the player is put on the flat world (its position 1.5 above the
// block it stands on), and where its capsule of 1.8 then rests, its centre
// 0.9 above its feet on top of the grass.
constexpr float PlacedHeight = FlatTerrain::GrassHeight + 1.5f;
constexpr float StandingFeetHeight = FlatTerrain::GrassHeight + 0.5f;
// Comes to 1.4 above the grass block's centre, so a player placed at 1.5 still sinks by 0.1 before
// it rests.
constexpr float StandingHeight = StandingFeetHeight + 0.9f;

class PlayerWorldTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::PlayerPrefs::UseFile(folder.path / "preferences.json"); }
    // Runs while the folder still exists, and after the games local to the test body are gone.
    void TearDown() override { Engine::PlayerPrefs::UseFile(folder.path / "unused.json"); }

    // False when the player did not get control in the time RunUntil allows, so callers assert on
    // it.
    bool InControl(HeadlessGame& game) {
        return game.RunUntil([&] { return game.Player().IsInControl(); });
    }
    // The world's store as the file has it now.
    std::unique_ptr<Delvemark::Saving> Store() {
        // A new object for each call, so that nothing a running game holds in memory can pass for
        // saved data. Slot 0 is the one the tests assert they were given.
        auto store = std::make_unique<Delvemark::Saving>(folder.path);
        store->SetSaveFileNumber(0);
        return store;
    }

    TestSupport::TempFolder folder;
};

TEST_F(PlayerWorldTest, ThePlayerGetsControlTheSpawningDelayAfterItEnters) {
    ASSERT_EQ(TestWorld::ChooseSlot(folder.path, 5), 0);
    HeadlessGame game(TestWorld::FlatWorld(folder.path));
    // Entering and getting control are two separate moments, and the delay is measured between
    // them.
    ASSERT_TRUE(game.RunUntil([&] { return game.Player().HasEnteredWorld(); }));
    const double entered = Engine::Time::timeAsDouble();
    ASSERT_TRUE(InControl(game));
    // Both moments are noticed only at the end of a frame, so the difference may be off by a
    // frame. The tolerance of one and a half frames is 0.025 seconds.
    EXPECT_NEAR(Engine::Time::timeAsDouble() - entered, game.Player().spawningDelay, 1.5 / 60.0);
    // Still at the exact height of its placing: the player has not begun to fall when control
    // comes. Half a second later it has settled on the grass.
    EXPECT_NEAR(game.Player().Position().y, PlacedHeight, 1e-4f);
    game.RunSeconds(0.5);
    EXPECT_NEAR(game.Player().Position().y, StandingHeight, 0.02f);
    EXPECT_TRUE(game.Player().motor->IsGrounded());
}

TEST_F(PlayerWorldTest, AFallenPlayerIsPutBackOnTopOfItsOwnColumn) {
    ASSERT_EQ(TestWorld::ChooseSlot(folder.path, 5), 0);
    HeadlessGame game(TestWorld::FlatWorld(folder.path));
    ASSERT_TRUE(InControl(game));
    Player& player = game.Player();
    const glm::vec3 start = player.Position();
    // Below the world, and moved sideways by uneven amounts, so that a return to the starting
    // place or to a block's centre would show in x and z.
    const glm::vec3 fallen(start.x + 1.6f, -4.0f, start.z - 0.3f);
    player.Teleport(fallen);
    // A single frame has to be enough to bring the player back.
    game.Frame();
    EXPECT_NEAR(player.Position().x, fallen.x, 1e-4f);
    EXPECT_NEAR(player.Position().z, fallen.z, 1e-4f);
    EXPECT_NEAR(player.Position().y, PlacedHeight, 0.1f);
    game.RunSeconds(1.0);
    EXPECT_NEAR(player.Position().y, StandingHeight, 0.02f);
    // Put down without its fall's speed: the landing does not hurt.
    EXPECT_FLOAT_EQ(player.stats.health, 20.0f);
}

TEST_F(PlayerWorldTest, ThePlayersKeysSurviveLeavingForTheMenuAndQuitting) {
    ASSERT_EQ(TestWorld::ChooseSlot(folder.path, 5), 0);
    glm::vec3 left{0.0f};
    {
        HeadlessGame game(TestWorld::FlatWorld(folder.path));
        ASSERT_TRUE(InControl(game));
        Player& player = game.Player();
        player.UpdateHealth(-6.5f);
        player.UpdateArmour(-3.0f);
        // Puts the last meal far in the past, so that a recent one plays no part in the change of
        // hunger on the next line.
        player.stats.lastTimePlayerAte = -1000.0f;
        player.UpdateHunger(-4.0f);
        left = player.Position() + glm::vec3(2.0f, 0.0f, 1.0f);
        player.Teleport(left);
        game.Frame();
        // Read again because the frame may have moved the player a little. No frame runs between
        // this and the saving, so the stored position can be compared exactly.
        left = player.Position();
        // Back to the menu: the scene is replaced and the world saved.
        Delvemark::App::RegisterScenes();
        // The scenes must be registered before one can be loaded by name. The load happens within
        // the call, and the world is already closed when it returns.
        ASSERT_TRUE(Engine::SceneManager::LoadSceneNow(Delvemark::App::MenuSceneName));
        EXPECT_EQ(Delvemark::App::WorldSession::OpenWorld(), nullptr);
    }
    {
        // The block ends the store's life before the world is opened again.
        const auto store = Store();
        EXPECT_EQ(store->GetVector3(Player::PositionTag), left);
        // The changes were made from full bars of 20, which leaves 13.5 health, 17 armour and 16
        // hunger.
        EXPECT_FLOAT_EQ(store->GetFloat(Player::HealthTag), 20.0f - 6.5f);
        EXPECT_FLOAT_EQ(store->GetFloat(Player::ArmourTag), 17.0f);
        EXPECT_FLOAT_EQ(store->GetFloat(Player::HungerTag), 16.0f);
        EXPECT_EQ(store->GetInt(Player::FlyingTag), 0);
    }
    // Opened again, flying, then quit.
    ASSERT_EQ(TestWorld::ChooseSlot(folder.path, std::nullopt, 0), 0);
    {
        HeadlessGame game(TestWorld::FlatWorld(folder.path));
        ASSERT_TRUE(InControl(game));
        Player& player = game.Player();
        EXPECT_NEAR(player.Position().x, left.x, 1e-4f);
        EXPECT_NEAR(player.Position().z, left.z, 1e-4f);
        // A place taken from the store is used as it is, with no search for the ground.
        EXPECT_FALSE(player.lookingForGround);
        EXPECT_FLOAT_EQ(player.stats.health, 20.0f - 6.5f);
        EXPECT_FLOAT_EQ(player.stats.armour, 17.0f);
        EXPECT_FLOAT_EQ(player.stats.hunger, 16.0f);
        player.ToggleFlying();
        ASSERT_TRUE(player.IsFlying());
        // The second way out of a world, which has to save as the menu does. This time the flying
        // flag must come back as 1.
        game.Quit();
    }
    EXPECT_EQ(Store()->GetInt(Player::FlyingTag), 1);
    ASSERT_EQ(TestWorld::ChooseSlot(folder.path, std::nullopt, 0), 0);
    HeadlessGame again(TestWorld::FlatWorld(folder.path));
    ASSERT_TRUE(InControl(again));
    EXPECT_TRUE(again.Player().IsFlying());
}

TEST_F(PlayerWorldTest, QuittingWhereNoChunkHoldsThePlayerSavesItsPlaceFromItsPosition) {
    ASSERT_EQ(TestWorld::ChooseSlot(folder.path, 5), 0);
    {
        HeadlessGame game(TestWorld::FlatWorld(folder.path));
        ASSERT_TRUE(InControl(game));
        // Far beyond the loaded world: chunk (1250, 1, -250) of region (156, 0, -32).
        game.Player().Teleport({5001.0f, 14.5f, -998.0f});
        // The case under test depends on this. No frame runs between the teleport and the quit, so
        // the world has no chance to load chunks around the new place.
        ASSERT_EQ(game.Manager().GetPlayersChunk(), nullptr);
        game.Quit();
    }
    const auto store = Store();
    EXPECT_EQ(store->GetVector3(Player::PositionTag), glm::vec3(5001.0f, 14.5f, -998.0f));
    EXPECT_EQ(store->GetVector3(Player::RegionTag), glm::vec3(156.0f, 0.0f, -32.0f));
    // The chunk's place within its region, which is 8 chunks wide: 1250 = 156 * 8 + 2 and -250 =
    // -32 * 8 + 6. Negative coordinates round down. Rounding towards zero would give region -31
    // and a chunk of -2.
    EXPECT_EQ(store->GetVector3(Player::ChunkTag), glm::vec3(2.0f, 1.0f, 6.0f));
}

TEST_F(PlayerWorldTest, NumbersThatAreNoNumbersInTheStoreGiveAFreshPlayer) {
    ASSERT_EQ(TestWorld::ChooseSlot(folder.path, 5), 0);
    {
        HeadlessGame game(TestWorld::FlatWorld(folder.path));
        ASSERT_TRUE(InControl(game));
        // Playing once and quitting leaves a complete store, in which the values are then
        // replaced.
        game.Quit();
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    {
        const auto store = Store();
        // One bad coordinate spoils the whole position, though the other two are usable.
        store->SetVector3(Player::PositionTag, {nan, 20.0f, 3.0f});
        store->SetVector3(Player::DirectionTag, {0.0f, 0.0f, 0.0f});
        store->SetFloat(Player::HealthTag, nan);
        // Infinity is no NaN, but it is expected to be refused with the same warning.
        store->SetFloat(Player::HungerTag, std::numeric_limits<float>::infinity());
        // Finite but too large, so it is cut to the limit of 20 instead of being replaced.
        store->SetFloat(Player::ArmourTag, 500.0f);
        // If this failed, the game would open the good values and the test would prove nothing.
        ASSERT_TRUE(store->Save());
    }
    // Has to be in place before the world opens, since the warnings come while the player is read
    // from the store.
    Engine::LogCapture log;
    ASSERT_EQ(TestWorld::ChooseSlot(folder.path, std::nullopt, 0), 0);
    HeadlessGame game(TestWorld::FlatWorld(folder.path));
    ASSERT_TRUE(InControl(game));
    Player& player = game.Player();
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Warning, "is not a number; the player starts afresh"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "playerHealth is not a number"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "playerHunger is not a number"));
    // A fresh player on the ground, full of health and food; armour at its limit.
    EXPECT_TRUE(std::isfinite(player.Position().x));
    EXPECT_NEAR(player.Position().y, PlacedHeight, 0.1f);
    EXPECT_FLOAT_EQ(player.stats.health, 20.0f);
    EXPECT_FLOAT_EQ(player.stats.hunger, 20.0f);
    EXPECT_FLOAT_EQ(player.stats.armour, 20.0f);
}

}  // namespace
