/*
 * Checks what a player writes to the save store and how it reads its statistics back. Saving
 * depends on placement: before MoveToReadyPosition nothing is written, afterwards place,
 * direction, region, chunk, statistics and flying are. Loading happens in a new player's first
 * frame, so tests fill the store before they run it. Bad numbers are handled on both sides, when
 * writing the place and when reading the statistics.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/Log.h"
#include "engine/MathHelpers.h"
#include "gameplay/PlayerFixture.h"

namespace {

using Delvemark::BlockType;
using Delvemark::Chunk;
using Delvemark::Index;
using Delvemark::Player;

using PlayerTests::PlayerFixture;

using PlayerSavingTest = PlayerFixture;

TEST_F(PlayerSavingTest, OnlyAPlacedPlayerWritesItsEightKeys) {
    RunFrames(1);
    player->SavePlayerState(saving);
    EXPECT_FALSE(saving.HasKey(Player::PositionTag));
    EXPECT_FALSE(saving.HasKey(Player::HealthTag));

    player->MoveToReadyPosition(GeneratedChunk(Index(2, 0, 2)), Index(1, 1, 1));
    // A quarter turn about the vertical takes forward from +z to +x. The direction is stored
    // scaled by 1000, hence x = 1000 and z = 0 below.
    player->transform().SetRotation(Engine::MathHelpers::Euler(0.0f, 90.0f, 0.0f));
    player->UpdateHealth(-4.5f);
    // Takes the full 20 to exactly 0, while health goes from 20 to 15.5.
    player->UpdateArmour(-20.0f);
    player->ToggleFlying();
    player->SavePlayerState(saving);
    EXPECT_EQ(saving.GetVector3(Player::PositionTag), glm::vec3(9.0f, 1.5f, 9.0f));
    const glm::vec3 direction = saving.GetVector3(Player::DirectionTag);
    EXPECT_NEAR(direction.x, 1000.0f, 0.01f);
    EXPECT_NEAR(direction.z, 0.0f, 0.01f);
    EXPECT_EQ(saving.GetVector3(Player::RegionTag), glm::vec3(0.0f));
    EXPECT_EQ(saving.GetVector3(Player::ChunkTag), glm::vec3(2.0f, 0.0f, 2.0f));
    EXPECT_EQ(saving.GetFloat(Player::HealthTag), 15.5f);
    EXPECT_EQ(saving.GetFloat(Player::ArmourTag), 0.0f);
    EXPECT_EQ(saving.GetFloat(Player::HungerTag), 20.0f);
    EXPECT_EQ(saving.GetInt(Player::FlyingTag), 1);
}

TEST_F(PlayerSavingTest, WithoutAChunkAroundItThePlayersRegionAndChunkFollowFromItsPlace) {
    RunFrames(1);
    player->MoveToReadyPosition(GeneratedChunk(Index(2, 0, 2)), Index(1, 1, 1));
    // Chunk (6, 1, -1) is chunk (2, 1, 3) of region (1, 0, -1); nothing is loaded there.
    player->Teleport({25.0f, 9.0f, -3.0f});
    // Makes sure the save has to work from the position. Division rounds down: x 25 is chunk 6,
    // which is 1 * 4 + 2; z -3 is chunk -1, which is -1 * 4 + 3. Truncation would put z in region
    // 0.
    ASSERT_EQ(manager->GetPlayersChunk(), nullptr);
    player->SavePlayerState(saving);
    EXPECT_EQ(saving.GetVector3(Player::RegionTag), glm::vec3(1.0f, 0.0f, -1.0f));
    EXPECT_EQ(saving.GetVector3(Player::ChunkTag), glm::vec3(2.0f, 1.0f, 3.0f));
}

TEST_F(PlayerSavingTest, APlaceThatIsNoNumberIsNotWrittenButTheStatisticsAre) {
    RunFrames(1);
    player->MoveToReadyPosition(GeneratedChunk(Index(2, 0, 2)), Index(1, 1, 1));
    // Stores a good place first, so the test can tell that the later save leaves it alone while
    // health moves on to 19.
    player->SavePlayerState(saving);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    player->transform().SetPosition({nan, 3.0f, 1.0f});
    player->UpdateHealth(-1.0f);
    Engine::LogCapture log;
    player->SavePlayerState(saving);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "position is not a number"));
    EXPECT_EQ(saving.GetVector3(Player::PositionTag), glm::vec3(9.0f, 1.5f, 9.0f));
    EXPECT_EQ(saving.GetFloat(Player::HealthTag), 19.0f);
}

TEST_F(PlayerSavingTest, SavedStatisticsAreUntrustedClampedAndNumbersOnly) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float health, armour, hunger;
        float expectedHealth, expectedArmour, expectedHunger;
        size_t warnings;
    };
    // Finite values are clamped to 0 and 20 without a word, while NaN and infinities become a full
    // 20 with one warning each. The fixture's own player also loads in the first row's frame, so a
    // row with warnings must not come first, or both players' would be counted.
    const Case cases[] = {
        {"as saved", 7.5f, 3.0f, 12.0f, 7.5f, 3.0f, 12.0f, 0},
        {"beyond the limits", 99.0f, 45.0f, 1e30f, 20.0f, 20.0f, 20.0f, 0},
        {"below the limits", -5.0f, -2.0f, -8.0f, 0.0f, 0.0f, 0.0f, 0},
        {"not numbers", nan, inf, -inf, 20.0f, 20.0f, 20.0f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        saving.SetFloat(Player::HealthTag, c.health);
        saving.SetFloat(Player::ArmourTag, c.armour);
        saving.SetFloat(Player::HungerTag, c.hunger);
        ASSERT_TRUE(saving.Save());
        // A second store on the same folder, so the values pass through the file and not just
        // through memory.
        Delvemark::Saving reopened(folder.path);
        reopened.SetSaveFileNumber(0);
        Engine::GameObject& other = Engine::GameObject::Create("Loaded");
        Player& loaded = other.AddComponent<Player>();
        Link(loaded);
        loaded.world.saving = &reopened;
        Engine::LogCapture log;
        RunFrames(1);
        EXPECT_EQ(loaded.stats.health, c.expectedHealth);
        EXPECT_EQ(loaded.stats.armour, c.expectedArmour);
        EXPECT_EQ(loaded.stats.hunger, c.expectedHunger);
        EXPECT_EQ(log.Count(Engine::LogLevel::Warning), c.warnings);
        // The player points to reopened, which ends with this round, so it must be gone before the
        // next frame runs.
        Engine::DestroyImmediate(other);
    }
}

}  // namespace
