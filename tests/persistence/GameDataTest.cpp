#include <gtest/gtest.h>

#include <limits>

#include "FakeSlotServices.h"
#include "TempDataFolder.h"
#include "engine/Log.h"
#include "framework/Random.h"
#include "persistence/GameData.h"
#include "persistence/Saving.h"

namespace {

using Delvemark::GameData;
using Delvemark::Index;
using Delvemark::Saving;

class GameDataTest : public ::testing::Test {
protected:
    TempDataFolder folder;
    FakePreferences preferences;
};

TEST_F(GameDataTest, ANewWorldStartsWithTheDefaults) {
    Saving saving(folder.path);
    GameData gameData;
    gameData.Start(saving, preferences);
    EXPECT_EQ(GameData::Instance, &gameData);
    EXPECT_EQ(Saving::Instance, &saving);
    EXPECT_EQ(gameData.saveFileNumber, 0);
    EXPECT_EQ(saving.SaveFileNumber(), 0);
    EXPECT_TRUE(gameData.newSaveFile);
    EXPECT_EQ(gameData.worldSeed, 666);
    EXPECT_EQ(saving.GetInt("worldSeed"), 666);
    gameData.FinishLoadingData(24, 3);
    EXPECT_EQ(gameData.playerStartingChunk, Index(12, 3, 12));

    BrennixFramework::Random expected(666);
    EXPECT_EQ(GameData::mainThreadRandom.Next(), expected.Next());
}

TEST_F(GameDataTest, AStoredWorldRestoresItsStartValues) {
    {
        Saving world(folder.path);
        world.SetSaveFileNumber(2);
        world.SetInt("worldSeed", 42);
        world.SetVector3("playerPosition", {10.5f, 70, -3});
        world.SetVector3("playerDirection", {0, 0, 1000});
        world.SetVector3("playerRegion", {-1.4f, 0, 2.6f});
        world.SetVector3("playerChunk", {5, 4, 2.5f});
        world.Save();
    }
    preferences.values["CurrentSaveFile"] = 2;
    Saving saving(folder.path);
    GameData gameData;
    gameData.Start(saving, preferences);
    gameData.FinishLoadingData(24, 3);
    EXPECT_EQ(gameData.saveFileNumber, 2);
    EXPECT_FALSE(gameData.newSaveFile);
    EXPECT_EQ(gameData.worldSeed, 42);
    EXPECT_EQ(gameData.playerStartingPosition, glm::vec3(10.5f, 70, -3));
    EXPECT_EQ(gameData.playerStartingDirection, glm::vec3(0, 0, 1));
    EXPECT_EQ(gameData.playerStartingRegion, Index(-1, 0, 3));
    EXPECT_EQ(gameData.playerStartingChunk, Index(5, 4, 2));  // halves to even
}

TEST_F(GameDataTest, ASavedPlaceOrFacingThatIsNoNumberIsTreatedAsAbsent) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        glm::vec3 position;
        glm::vec3 direction;
        glm::vec3 region;
        glm::vec3 chunk;
        bool expectNewPlayer;
        glm::vec3 expectedDirection;
    };
    const Case cases[] = {
        {"good", {1, 20, 3}, {1000, 0, 0}, {0, 0, 0}, {1, 1, 1}, false, {1, 0, 0}},
        {"position NaN", {1, nan, 3}, {1000, 0, 0}, {0, 0, 0}, {1, 1, 1}, true, {0, 0, 0}},
        {"position infinite", {inf, 20, 3}, {1000, 0, 0}, {0, 0, 0}, {1, 1, 1}, true, {0, 0, 0}},
        {"region NaN", {1, 20, 3}, {1000, 0, 0}, {nan, 0, 0}, {1, 1, 1}, true, {0, 0, 0}},
        {"chunk NaN", {1, 20, 3}, {1000, 0, 0}, {0, 0, 0}, {1, nan, 1}, true, {0, 0, 0}},
        {"direction NaN", {1, 20, 3}, {nan, 0, 0}, {0, 0, 0}, {1, 1, 1}, false, {0, 0, 0}},
        {"direction infinite", {1, 20, 3}, {0, -inf, 0}, {0, 0, 0}, {1, 1, 1}, false, {0, 0, 0}},
        {"direction zero", {1, 20, 3}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            Saving world(folder.path);
            world.SetSaveFileNumber(0);
            world.DeleteAll();
            world.SetVector3("playerPosition", c.position);
            world.SetVector3("playerDirection", c.direction);
            world.SetVector3("playerRegion", c.region);
            world.SetVector3("playerChunk", c.chunk);
            world.Save();
        }
        Engine::LogCapture log;
        Saving saving(folder.path);
        GameData gameData;
        gameData.Start(saving, preferences);
        gameData.FinishLoadingData(24, 3);
        EXPECT_EQ(gameData.newSaveFile, c.expectNewPlayer);
        EXPECT_EQ(gameData.playerStartingDirection, c.expectedDirection);
        EXPECT_EQ(gameData.playerStartingChunk,
                  c.expectNewPlayer ? Index(12, 3, 12) : Index(1, 1, 1));
        const bool good = !c.expectNewPlayer && c.expectedDirection != glm::vec3(0.0f);
        EXPECT_EQ(log.Count(Engine::LogLevel::Warning), good ? 0 : 1);
    }
}

TEST_F(GameDataTest, ASharedSlotInThePreferencesOpensSlotZero) {
    preferences.values["CurrentSaveFile"] = -1;
    Saving saving(folder.path);
    GameData gameData;
    gameData.Start(saving, preferences);
    EXPECT_EQ(gameData.saveFileNumber, 0);
    EXPECT_EQ(saving.SaveFileNumber(), 0);
}

TEST(GameDataSeedTest, FeatureSeedsWrapIn32Bits) {
    struct Case {
        int32_t worldSeed, x, y, z, individualSeed;
        int32_t expected;
    };
    const Case cases[] = {
        {666, 0, 0, 0, 2822768, 0},
        {666, 1, 2, 3, 10, 666 * (2 + 3 * 10 + 1 * 666)},
        {2, 0, 1, 0, 0, 2},
        // 65536 * 65536 wraps to 0; 65536 * (1 + 65536) wraps to 65536.
        {65536, 1, 1, 0, 0, 65536},
        {INT32_MAX, 1, 0, 0, 0, 1},
        {-7, 3, -4, 5, 65265811,
         static_cast<int32_t>(
             static_cast<uint32_t>(-7) *
             (static_cast<uint32_t>(-4) + 5u * 65265811u + 3u * static_cast<uint32_t>(-7)))},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameData::FeatureSeed(c.worldSeed, c.x, c.y, c.z, c.individualSeed), c.expected)
            << c.worldSeed << " " << c.x << " " << c.y << " " << c.z;
    }
    GameData gameData;
    gameData.worldSeed = 666;
    gameData.ChangeRandomSeed(1, 2, 3, 10);
    BrennixFramework::Random expected(666 * (2 + 3 * 10 + 1 * 666));
    EXPECT_EQ(GameData::threadedRandom.Next(), expected.Next());
}

}  // namespace
