/*
 * Tests how a world's start state is chosen when it is opened: the slot, the seed and the place
 * where the player stands. The tests put values or raw files into a slot, then open it with a
 * fresh Saving and GameData. Start comes first, settles the slot and the seed, and may refuse the
 * world. FinishLoadingData then supplies the player's start values, and KeepStartInsideWorld
 * corrects those that lie too far out. The damage tests also check the log and compare the
 * folder's bytes before and after.
 */
#include <gtest/gtest.h>

#include <limits>

#include "FakeSlotServices.h"
#include "TempDataFolder.h"
#include "engine/Log.h"
#include "framework/Random.h"
#include "persistence/GameData.h"
#include "persistence/SavePaths.h"
#include "persistence/Saving.h"
#include "persistence/WorldSeedFile.h"

namespace {

using Delvemark::GameData;
using Delvemark::Index;
using Delvemark::Saving;
using Delvemark::SlotPaths;
using Delvemark::WorldSeed;
using Delvemark::WorldSeedFile;
using Engine::LogCapture;

// GoogleTest builds a new fixture for each test, so a slot number put into the preferences by one
// test does not reach the next.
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
    // The default seed must also reach the store, or GameData and Saving would disagree about the
    // world.
    EXPECT_EQ(saving.GetInt("worldSeed"), 666);
    gameData.FinishLoadingData(24, 3);
    // The new player's chunk is the middle of a region 24 chunks wide, 24 / 2 = 12 on x and z, and
    // its y is the second argument, 3.
    EXPECT_EQ(gameData.playerStartingChunk, Index(12, 3, 12));
    EXPECT_EQ(gameData.Seed(), WorldSeed(666));
}

TEST_F(GameDataTest, AStoredWorldRestoresItsStartValues) {
    {
        // The writing object goes out of scope before the slot is opened again, so the later
        // Saving has to get these values from the folder.
        Saving world(folder.path);
        world.SetSaveFileNumber(2);
        world.SetInt("worldSeed", 42);
        world.SetVector3("playerPosition", {10.5f, 70, -3});
        world.SetVector3("playerDirection", {0, 0, 1000});
        world.SetVector3("playerRegion", {-1.4f, 0, 2.6f});
        world.SetVector3("playerChunk", {5, 4, 2.5f});
        world.Save();
    }
    // Start takes the slot from this preference. With the key absent, as in the test before, it
    // opens slot 0.
    preferences.values["CurrentSaveFile"] = 2;
    Saving saving(folder.path);
    GameData gameData;
    gameData.Start(saving, preferences);
    gameData.FinishLoadingData(24, 3);
    EXPECT_EQ(gameData.saveFileNumber, 2);
    EXPECT_FALSE(gameData.newSaveFile);
    EXPECT_EQ(gameData.worldSeed, 42);
    EXPECT_EQ(gameData.playerStartingPosition, glm::vec3(10.5f, 70, -3));
    // The stored (0, 0, 1000) comes back as a direction of length 1.
    EXPECT_EQ(gameData.playerStartingDirection, glm::vec3(0, 0, 1));
    // Region indices are rounded to the nearest whole number: -1.4 gives -1 and 2.6 gives 3, where
    // cutting off the fraction would give 2.
    EXPECT_EQ(gameData.playerStartingRegion, Index(-1, 0, 3));
    EXPECT_EQ(gameData.playerStartingChunk, Index(5, 4, 2));  // halves to even
}

// The place and the facing fail separately. One bad component in the position, region or chunk
// makes the player start as new, while a bad direction alone keeps the place and gives the zero
// vector.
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
            // The cases share slot 0 in one folder, so what the case before left there is cleared
            // first.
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
        // A stored direction of zero is finite but points nowhere, so it counts as bad too and
        // must be logged once.
        const bool good = !c.expectNewPlayer && c.expectedDirection != glm::vec3(0.0f);
        // (The store itself may warn about a value it could not read, too.)
        EXPECT_EQ(log.CountContaining("the saved player"), good ? 0u : 1u);
    }
}

TEST_F(GameDataTest, ASharedSlotInThePreferencesOpensSlotZero) {
    // The preference -1 names the shared slot. Both objects must move to slot 0 together, or the
    // seed would be read from one slot and the player placed in another.
    preferences.values["CurrentSaveFile"] = -1;
    Saving saving(folder.path);
    GameData gameData;
    gameData.Start(saving, preferences);
    EXPECT_EQ(gameData.saveFileNumber, 0);
    EXPECT_EQ(saving.SaveFileNumber(), 0);
}

// Every file under a folder with its bytes.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        // Folders are left out, so a snapshot shows changed, added and removed files but not a new
        // empty folder.
        if (entry.is_regular_file()) {
            // Keys are relative to the folder, so a test can look up a name such as
            // Worlds/Save0.sav.damaged whatever the temporary folder is called.
            files[std::filesystem::relative(entry.path(), folder).string()] =
                ReadWholeFile(entry.path());
        }
    }
    return files;
}

TEST_F(GameDataTest, ANewWorldKeepsItsSeedASecondTimeInItsFolder) {
    {
        Saving saving(folder.path);
        GameData gameData;
        // The seed file has to be written by Start itself, as nothing here calls Save.
        ASSERT_TRUE(gameData.Start(saving, preferences));
    }
    const SlotPaths paths = SlotPaths::For(folder.path, 0);
    EXPECT_EQ(ReadWholeFile(WorldSeedFile::PathIn(paths.worldFolder)), "666\n");

    // A world from before the seed file existed gets one from its store.
    preferences.values["CurrentSaveFile"] = 1;
    {
        Saving world(folder.path);
        world.SetSaveFileNumber(1);
        // A seed that is negative and not 666 shows that the value comes from the store and keeps
        // its sign in the file.
        world.SetInt("worldSeed", -12);
        world.Save();
    }
    Saving saving(folder.path);
    GameData gameData;
    ASSERT_TRUE(gameData.Start(saving, preferences));
    EXPECT_EQ(gameData.worldSeed, -12);
    EXPECT_EQ(ReadWholeFile(WorldSeedFile::PathIn(SlotPaths::For(folder.path, 1).worldFolder)),
              "-12\n");
}

// A world's store damaged in every way seen: the world keeps its seed when its
// folder holds it, and otherwise refuses to open, changing nothing; it never
// becomes a world of seed 666.
TEST_F(GameDataTest, ADamagedStoreNeverGivesTheWorldAnotherSeed) {
    struct Case {
        const char* name;
        std::optional<std::string> store;  // none: no save file at all
    };
    // Each store lacks a seed that can be relied on. Some would still give a number to a careless
    // reader: the one without section lines holds a readable 42, and the one cut short would read
    // as seed 4.
    const Case cases[] = {
        {"missing", std::nullopt},
        {"empty", ""},
        {"junk", "\x13\x88garbage\xff\nmore junk\n"},
        {"no section lines", "worldSeed,42\nplayerPosition,abc\n"},
        {"seed that does not parse", "I\nworldSeed,4x2\nF\nS\n"},
        {"two different seeds", "I\nworldSeed,42\nworldSeed,666\nF\nS\n"},
        {"cut short inside the seed", "I\nworldSeed,4"},
        {"a folder where the file should be", std::nullopt},
    };
    for (const bool seedFileKept : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (seedFileKept ? ", seed file kept" : ""));
            TempDataFolder data;
            const SlotPaths paths = SlotPaths::For(data.path, 0);
            // A region file shows that the world already exists. Without it, a missing store would
            // look like a new world, which rightly gets the seed 666.
            WriteWholeFile(paths.RegionFile(Index(0, 0, 0)), std::string(8, '\0'));
            if (seedFileKept) {
                WriteWholeFile(WorldSeedFile::PathIn(paths.worldFolder), "42\n");
            }
            if (c.store) {
                WriteWholeFile(paths.saveFile, *c.store);
            } else if (std::string(c.name) != "missing") {
                // Neither case without store text writes a save file, so the name tells them
                // apart. This one puts a folder at the save file's path.
                std::filesystem::create_directories(paths.saveFile);
            }
            // Taken after the damage is laid out and before Start runs, so whatever Start changes
            // shows up in the comparison below.
            const auto before = Snapshot(data.path);

            LogCapture capture;
            Saving saving(data.path);
            GameData gameData;
            const bool opened = gameData.Start(saving, preferences);
            // The log must name the save file even when the seed file lets the world open.
            EXPECT_TRUE(capture.Contains(paths.saveFile.string()));
            if (seedFileKept) {
                ASSERT_TRUE(opened);
                EXPECT_EQ(gameData.worldSeed, 42);
                // The seed is put back into the store in memory. The snapshots below show that
                // opening alone does not write it over the damaged save file.
                EXPECT_EQ(saving.GetInt("worldSeed"), 42);
            } else {
                EXPECT_FALSE(opened);
                EXPECT_NE(gameData.refusal.find("cannot be opened"), std::string::npos);
                EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error, "World 0 cannot be opened"));
            }
            // The damaged store is kept, byte for byte, before anything may
            // write over it; nothing else is touched.
            auto after = Snapshot(data.path);
            // With no save file, or a folder in its place, there are no bytes to keep, so no copy
            // is expected and the snapshots must match as they are.
            if (c.store) {
                EXPECT_EQ(after["Worlds/Save0.sav.damaged"], *c.store);
                // The copy is the one addition allowed. With it taken out, the rest must match,
                // including the damaged save file, which stays where it was.
                after.erase("Worlds/Save0.sav.damaged");
            }
            EXPECT_EQ(after, before);
        }
    }
}

TEST_F(GameDataTest, TheSeedAWorldWasCreatedWithWinsOverAStoreThatSaysOtherwise) {
    // The two sources disagree here: the seed file says 42 and the store says 7. Following the
    // store would make new chunks that do not fit those already made from 42.
    const SlotPaths paths = SlotPaths::For(folder.path, 0);
    WriteWholeFile(WorldSeedFile::PathIn(paths.worldFolder), "42\n");
    WriteWholeFile(paths.saveFile, "I\nworldSeed,7\nF\nS\n");
    LogCapture capture;
    Saving saving(folder.path);
    GameData gameData;
    ASSERT_TRUE(gameData.Start(saving, preferences));
    EXPECT_EQ(gameData.worldSeed, 42);
    EXPECT_TRUE(capture.Contains("was created with the seed 42"));

    // A damaged seed file is kept aside and made again from a sound store.
    WriteWholeFile(WorldSeedFile::PathIn(paths.worldFolder), "forty-two");
    WriteWholeFile(paths.saveFile, "I\nworldSeed,42\nF\nS\n");
    // New objects are needed so that both files are read again from the folder.
    Saving again(folder.path);
    GameData reopened;
    ASSERT_TRUE(reopened.Start(again, preferences));
    EXPECT_EQ(reopened.worldSeed, 42);
    EXPECT_EQ(ReadWholeFile(WorldSeedFile::PathIn(paths.worldFolder)), "42\n");
    EXPECT_EQ(ReadWholeFile(paths.worldFolder / "worldSeed.txt.damaged"), "forty-two");
}

// Saved places the world cannot hold give way, with a line naming the save file.
TEST_F(GameDataTest, AStartFarOutsideTheWorldIsReplaced) {
    struct Case {
        const char* name;
        // None leaves the key out of the store altogether, so there is no position from which a
        // chunk could be worked out.
        std::optional<glm::vec3> position;
        // These are stored as floats. The 2147483647 used below becomes 2147483648 as a float, one
        // more than an int32 holds, so it cannot be converted as it stands.
        glm::vec3 region;
        glm::vec3 chunk;
        // True where no usable position is left and the player starts as new. A bad region or
        // chunk alone does not lead there, because both can be worked out again from the position.
        bool startsAtTheWorldsStart;
        glm::vec3 expectedPosition;
        Index expectedRegion;
        Index expectedChunk;
    };
    // With chunks 16 wide and 32 high, the position (40.5, 70, -3) gives chunk 2 on x (40.5 / 16),
    // chunk 2 on y (70 / 32) and chunk -1 on z, which is chunk 23 of region -1. This is what the
    // cases with a bad chunk or region expect. A sound saved region is kept even where it differs:
    // the first case stays in region 1 on x, though the position alone gives 0. The height 1e30 is
    // lowered to 1024 and the rest of that place is kept.
    const Case cases[] = {
        {"a sound place",
         glm::vec3(40.5f, 70, -3),
         {1, 0, -1},
         {2, 2, 23},
         false,
         glm::vec3(40.5f, 70, -3),
         Index(1, 0, -1),
         Index(2, 2, 23)},
        {"a chunk a billion away",
         glm::vec3(40.5f, 70, -3),
         {0, 0, 0},
         {-1e9f, 5, -1e9f},
         false,
         glm::vec3(40.5f, 70, -3),
         Index(0, 0, -1),
         Index(2, 2, 23)},
        {"the last region",
         glm::vec3(40.5f, 70, -3),
         {2147483647.0f, 0, 0},
         {2, 2, 2},
         false,
         glm::vec3(40.5f, 70, -3),
         Index(0, 0, -1),
         Index(2, 2, 23)},
        {"a position a billion away",
         glm::vec3(1e9f, 70, 1e9f),
         {0, 0, 0},
         {2, 2, 2},
         true,
         glm::vec3(0.0f),
         Index(0, 0, 0),
         Index(12, 3, 12)},
        {"a position that is not a number",
         glm::vec3(NAN, 70, 0),
         {0, 0, 0},
         {2, 2, 2},
         true,
         glm::vec3(0.0f),
         Index(0, 0, 0),
         Index(12, 3, 12)},
        {"far too high",
         glm::vec3(40.5f, 1e30f, -3),
         {1, 0, -1},
         {2, 2, 23},
         false,
         glm::vec3(40.5f, 1024, -3),
         Index(1, 0, -1),
         Index(2, 2, 23)},
        {"no position and a chunk far away",
         std::nullopt,
         {0, 0, 0},
         {-1e9f, 5, -1e9f},
         true,
         glm::vec3(0.0f),
         Index(0, 0, 0),
         Index(12, 3, 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDataFolder data;
        {
            Saving world(data.path);
            world.SetSaveFileNumber(0);
            world.SetInt("worldSeed", 5);
            if (c.position) {
                world.SetVector3("playerPosition", *c.position);
            }
            world.SetVector3("playerRegion", c.region);
            world.SetVector3("playerChunk", c.chunk);
            world.Save();
        }
        LogCapture capture;
        Saving saving(data.path);
        GameData gameData;
        ASSERT_TRUE(gameData.Start(saving, preferences));
        gameData.FinishLoadingData(24, 3);
        // The arguments are the chunk's width and height, the region's width in chunks, and the y
        // of the default chunk. The call comes after FinishLoadingData because it corrects the
        // start values set there.
        gameData.KeepStartInsideWorld(16, 32, 24, 3);
        EXPECT_EQ(gameData.newSaveFile, c.startsAtTheWorldsStart);
        EXPECT_EQ(gameData.playerStartingPosition, c.expectedPosition);
        EXPECT_EQ(gameData.playerStartingRegion, c.expectedRegion);
        EXPECT_EQ(gameData.playerStartingChunk, c.expectedChunk);
        // A sound place must not be logged, while each place that was replaced or limited needs a
        // line that leads to its save file.
        const bool sound = std::string(c.name) == "a sound place";
        EXPECT_EQ(capture.Contains(saving.SaveFilePath().string()), !sound);
    }
}

}  // namespace
