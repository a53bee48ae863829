/*
 * Checks how world slots are handed out, listed, played and deleted, using real files in a
 * temporary folder. A test first lays out world folders and save files, then builds a Saving and a
 * WorldSlots on top of them. Several tests open a second Saving on the same folder afterwards, so
 * that a change held only in memory does not pass. Slot -1 is the save file shared between the
 * worlds: it holds maxSaveFiles and keys ending in a slot number, such as worldName1.
 */
#include <gtest/gtest.h>

#include "FakeSlotServices.h"
#include "TempDataFolder.h"
#include "engine/Log.h"
#include "persistence/DateTicks.h"
#include "persistence/GameData.h"
#include "persistence/Saving.h"
#include "persistence/WorldSlots.h"

namespace {

using Delvemark::DateTicks;
using Delvemark::GameData;
using Delvemark::Saving;
using Delvemark::WorldSeed;
using Delvemark::WorldSlots;

class WorldSlotsTest : public ::testing::Test {
protected:
    std::filesystem::path WorldFolder(int slot) const {
        return folder.path / "Worlds" / ("world" + std::to_string(slot));
    }
    std::filesystem::path SaveFile(int slot) const {
        return folder.path / "Worlds" / ("Save" + std::to_string(slot) + ".sav");
    }
    // A world as the game scene leaves it: its folder with a region file, its
    // own save file with a seed.
    void MakeWorld(int slot, int seed = 1) {
        // Writing the region file also creates the world's folder, and the folder is what marks
        // the slot as taken.
        WriteWholeFile(WorldFolder(slot) / "region0,0,0.dmd", std::string(4, '\0'));
        WriteWholeFile(SaveFile(slot), "I\nworldSeed," + std::to_string(seed) + "\nF\nS\n");
    }

    TempDataFolder folder;
    FakePreferences preferences;
    RecordingSceneLoader scenes;
};

TEST_F(WorldSlotsTest, TheFirstNewGameTakesSlotZero) {
    Saving shared(folder.path);
    WorldSlots slots(shared);
    slots.Start();
    EXPECT_EQ(slots.StartNewGame(), 0);
    // maxSaveFiles holds the highest slot number, not a count, so one world in slot 0 gives 0.
    EXPECT_EQ(shared.GetInt("maxSaveFiles"), 0);
    EXPECT_TRUE(scenes.loaded.empty()) << "which scene opens is the app's decision";
}

TEST_F(WorldSlotsTest, ANewGameReusesTheLowestFreeSlot) {
    MakeWorld(0);
    MakeWorld(2);
    // The highest slot is 2 and slot 1 is the gap. Filling the gap must leave the maximum at 2.
    WriteWholeFile(SaveFile(-1), "I\nmaxSaveFiles,2\nF\nS\n");
    Saving shared(folder.path);
    WorldSlots slots(shared);
    slots.Start();
    EXPECT_EQ(slots.StartNewGame(), 1);
    EXPECT_EQ(shared.GetInt("maxSaveFiles"), 2);
}

TEST_F(WorldSlotsTest, ANewGameClearsASaveFileLeftInItsSlot) {
    // World 0's folder is gone but its save file stayed behind.
    WriteWholeFile(SaveFile(0), "I\nworldSeed,99\nF\nS\nplayerPosition,AAAA\n");
    Saving shared(folder.path);
    WorldSlots slots(shared);
    slots.Start();
    ASSERT_EQ(slots.StartNewGame(), 0);
    // A file left here would hand its seed 99 and its player position to the new world.
    EXPECT_FALSE(std::filesystem::exists(SaveFile(0)));
    EXPECT_EQ(shared.SaveFileNumber(), -1);
}

TEST_F(WorldSlotsTest, ANewWorldGetsTheChosenSeedOr666) {
    Saving shared(folder.path);
    WorldSlots slots(shared);
    slots.Start();
    const int chosen = slots.StartNewGame(WorldSeed(-123456));
    // GameData picks its save file by this preference, so it has to be set before Start.
    preferences.values["CurrentSaveFile"] = chosen;  // as the app opens it
    {
        Saving worldStore(folder.path);
        GameData gameData;
        gameData.Start(worldStore, preferences);
        EXPECT_EQ(gameData.saveFileNumber, chosen);
        EXPECT_EQ(gameData.worldSeed, -123456);
        EXPECT_TRUE(gameData.newSaveFile);
        worldStore.Save();
    }
    // Without the folder the slot would still count as free, and the next new game would get the
    // same number again.
    std::filesystem::create_directories(WorldFolder(chosen));

    const int plain = slots.StartNewGame();
    ASSERT_EQ(plain, chosen + 1);
    preferences.values["CurrentSaveFile"] = plain;
    Saving worldStore(folder.path);
    GameData gameData;
    gameData.Start(worldStore, preferences);
    // No seed was passed, so the default applies, and it can also be read back under worldSeed.
    EXPECT_EQ(gameData.worldSeed, 666);
    EXPECT_EQ(worldStore.GetInt("worldSeed"), 666);
}

TEST_F(WorldSlotsTest, EveryCreatedSlotGetsAnEntry) {
    for (int slot = 0; slot < 5; slot++) {
        MakeWorld(slot);
    }
    WriteWholeFile(SaveFile(-1), "I\nmaxSaveFiles,4\nF\nS\n");
    Saving shared(folder.path);
    WorldSlots slots(shared);
    // Three is fewer than the five worlds on disk, so the list has to grow past this minimum to
    // reach slot 4, whose label counts from 1.
    slots.minFilesToShow = 3;
    slots.Start();
    const auto entries = slots.Show();
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[4].fileNumberLabel, "5");
    EXPECT_FALSE(entries[4].empty);
}

TEST_F(WorldSlotsTest, AnEntryShowsTheNameAndTheLastPlayTime) {
    MakeWorld(1);
    {
        Saving shared(folder.path);
        shared.SetLong("lastPlayTime1", DateTicks::FromCivil({2019, 5, 3, 9, 5, 30, 0}));
        shared.SetString("worldName1", "Home");
        shared.SetInt("maxSaveFiles", 1);
        shared.Save();
    }
    Saving shared(folder.path);
    WorldSlots slots(shared);
    slots.Start();
    const auto entries = slots.Show();
    ASSERT_EQ(entries.size(), 2u);
    // Slot 0 has no folder but lies below the maximum of 1, so it is listed as an empty entry.
    EXPECT_TRUE(entries[0].empty);
    EXPECT_EQ(entries[0].fileNumberLabel, "1");
    // The day comes first and is not padded, the hour and minute are padded to two digits, and the
    // 30 seconds are dropped.
    EXPECT_EQ(entries[1].lastPlayedDateLabel, "3/5/2019 09:05");
    EXPECT_EQ(entries[1].worldName, "Home");
    EXPECT_EQ(slots.StoredWorldSeed(1), WorldSeed(1));
    EXPECT_FALSE(slots.StoredWorldSeed(0).has_value());
}

TEST_F(WorldSlotsTest, AHostileSlotCountDoesNotBuildMillionsOfEntries) {
    WriteWholeFile(SaveFile(-1), "I\nmaxSaveFiles,2147483647\nF\nS\n");
    Saving shared(folder.path);
    WorldSlots slots(shared);
    slots.Start();
    // The stored maximum is the largest 32-bit integer. Start must cap the number of slots to list
    // before any entry is built from it.
    EXPECT_EQ(slots.minFilesToShow, WorldSlots::MaxListedSlots);
}

TEST_F(WorldSlotsTest, PlayingASlotRecordsItsPlayTime) {
    MakeWorld(0);
    MakeWorld(2);
    // Slot 0 is the current one beforehand, so the 2 expected below can only come from LoadWorld.
    preferences.values["CurrentSaveFile"] = 0;
    Saving shared(folder.path);
    shared.clock = [] { return DateTicks::FromCivil({2020, 1, 2, 3, 4, 0, 0}); };
    WorldSlots slots(shared);
    slots.Start();
    slots.LoadWorld(2);
    EXPECT_EQ(shared.SaveFileNumber(), 2);
    // The reader below opens the files anew, so the play time must have been written by the time
    // this call returns.
    shared.OnDestroy();  // the menu scene ends

    Saving reader(folder.path);
    EXPECT_EQ(DateTicks::FormatPlayTime(reader.GetLong("lastPlayTime2")), "2/1/2020 03:04");
}

TEST_F(WorldSlotsTest, DeletingAWorldRemovesItsFolderSaveFileAndName) {
    MakeWorld(0);
    MakeWorld(1);
    {
        Saving shared(folder.path);
        shared.SetString("worldName1", "Doomed");
        shared.SetString("worldName0", "Kept");
        shared.Save();
    }
    Saving shared(folder.path);
    WorldSlots slots(shared);
    slots.Start();
    // A world lives in three places: its folder, its save file and its keys in the shared file.
    // The test never calls Save after this, so DeleteWorldFile has to write the shared file
    // itself.
    ASSERT_TRUE(slots.DeleteWorldFile(1));
    EXPECT_FALSE(std::filesystem::exists(WorldFolder(1)));
    EXPECT_FALSE(std::filesystem::exists(SaveFile(1)));
    EXPECT_TRUE(slots.IsSlotEmpty(1));
    EXPECT_TRUE(std::filesystem::exists(WorldFolder(0)));

    Saving reader(folder.path);
    EXPECT_FALSE(reader.HasKey("worldName1"));
    EXPECT_EQ(reader.GetString("worldName0"), "Kept");
}

TEST_F(WorldSlotsTest, DeletingAWorldWhoseFolderIsGoneStillRemovesTheRest) {
    WriteWholeFile(SaveFile(3), "I\nworldSeed,5\nF\nS\n");
    {
        Saving shared(folder.path);
        shared.SetString("worldName3", "Half gone");
        shared.Save();
    }
    Saving shared(folder.path);
    WorldSlots slots(shared);
    slots.Start();
    // A folder that is already gone does not count as a failure; the save file and the name still
    // have to go.
    ASSERT_TRUE(slots.DeleteWorldFile(3));
    EXPECT_FALSE(std::filesystem::exists(SaveFile(3)));
    Saving reader(folder.path);
    EXPECT_FALSE(reader.HasKey("worldName3"));
}

TEST_F(WorldSlotsTest, TheSharedSlotCannotBeDeleted) {
    Engine::LogCapture capture;
    WriteWholeFile(SaveFile(-1), "I\nmaxSaveFiles,0\nF\nS\n");
    Saving shared(folder.path);
    WorldSlots slots(shared);
    // Deleting slot -1 would take maxSaveFiles and the stored world names with it, so the call is
    // refused and the file stays.
    EXPECT_FALSE(slots.DeleteWorldFile(-1));
    EXPECT_TRUE(std::filesystem::exists(SaveFile(-1)));
}

TEST_F(WorldSlotsTest, AnEditedNameIsStoredAtOnce) {
    Saving shared(folder.path);
    // No Save follows, so the reader finds the name only if this call writes it to disk.
    Delvemark::SaveFileEntry::FinishedEditingName(shared, 2, "New name");
    Saving reader(folder.path);
    EXPECT_EQ(reader.GetString("worldName2"), "New name");
}

}  // namespace
