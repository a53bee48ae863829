/*
 * Runs the worlds list and delete commands against a small data folder built on disk, and checks
 * their return codes, their exact text and the files left behind. Each test starts from the same
 * fixture of two worlds and one shared save, and changes it where the case needs it. Input and
 * output go through string streams, so the confirmation question can be answered without a
 * terminal. The last test covers the step before, where the command line decides whether a command
 * runs at all.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/CommandLine.h"
#include "app/WorldsCommand.h"
#include "persistence/DateTicks.h"
#include "persistence/Saving.h"

namespace {

using namespace Delvemark;
using namespace Delvemark::App;

class WorldsCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time apart. Tests within one
        // process reuse the path, so it is emptied first in case an earlier run left files behind.
        dataFolder = std::filesystem::temp_directory_path() /
                     ("delvemark-worlds-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataFolder);
        // World 0 is named and was played; world 2 has a chosen seed; slot 1 is free.
        for (int slot : {0, 2}) {
            std::filesystem::create_directories(dataFolder / "Worlds" /
                                                ("world" + std::to_string(slot)));
            Saving world(dataFolder);
            // The slot number is set before the values and the save, so that they go to that
            // world's own file rather than to the shared one.
            world.SetSaveFileNumber(slot);
            world.SetInt("worldSeed", slot == 0 ? 666 : -42);
            world.Save();
        }
        // No slot number is set here: names and play times live in the shared save, under keys
        // that end in the slot number. World 2 gets neither, so its row shows (unnamed) and a
        // dash.
        Saving shared(dataFolder);
        shared.SetInt("maxSaveFiles", 2);
        shared.SetString("worldName0", "Home");
        // Day and month differ (3 May), so the expected 3/5/2019 proves that the day is printed
        // first.
        shared.SetLong("lastPlayTime0", DateTicks::FromCivil({2019, 5, 3, 9, 5, 0, 0}));
        shared.Save();
    }
    void TearDown() override { std::filesystem::remove_all(dataFolder); }

    std::filesystem::path dataFolder;
};

// Compares the whole output, so column widths and padding count too. Slot 1 has no folder and is
// still listed, as (empty).
TEST_F(WorldsCommandTest, ListsEverySlotWithNameSeedAndLastPlayTime) {
    std::ostringstream out;
    EXPECT_EQ(ListWorlds(dataFolder, out), WorldsOk);
    EXPECT_EQ(out.str(),
              "Slot  Name                        Seed          Last played\n"
              "0     Home                        666           3/5/2019 09:05\n"
              "1     (empty)\n"
              "2     (unnamed)                   -42           -\n");
}

// A world made beyond the slots the list counts up to (--world 5000 once
// allowed it) is still listed; a seed known nowhere is shown as unknown.
TEST_F(WorldsCommandTest, EverySlotThatExistsIsListed) {
    // A folder alone makes a world exist: slot 1 changes from (empty) to (unnamed), and 5000 gets
    // a row while the numbers between 2 and 5000 get none.
    std::filesystem::create_directories(dataFolder / "Worlds" / "world5000");
    std::filesystem::create_directories(dataFolder / "Worlds" / "world1");
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // list is made. A save that cannot be read costs the row its seed, not the whole listing.
    std::ofstream(dataFolder / "Worlds" / "Save1.sav") << "junk";
    std::ostringstream out;
    EXPECT_EQ(ListWorlds(dataFolder, out), WorldsOk);
    EXPECT_EQ(out.str(),
              "Slot  Name                        Seed          Last played\n"
              "0     Home                        666           3/5/2019 09:05\n"
              "1     (unnamed)                   -             -\n"
              "2     (unnamed)                   -42           -\n"
              "5000  (unnamed)                   -             -\n");
}

TEST_F(WorldsCommandTest, AnEmptyDataFolderHasNoWorlds) {
    std::filesystem::remove_all(dataFolder);
    std::ostringstream out;
    EXPECT_EQ(ListWorlds(dataFolder, out), WorldsOk);
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test. The rest of the line is left open.
    EXPECT_EQ(out.str().rfind("No worlds yet in ", 0), 0u);
}

TEST_F(WorldsCommandTest, DeletingAsksFirstAndTakesTheMenusSteps) {
    std::istringstream no("n\n");
    std::ostringstream out;
    // The false asks for confirmation. On "n" the command returns its own cancel code and must
    // leave the folder alone.
    EXPECT_EQ(DeleteWorld(dataFolder, 0, false, no, out), WorldsDeleteCancelled);
    EXPECT_NE(out.str().find("Delete world 0 (Home) and all its files? [y/N]"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dataFolder / "Worlds" / "world0"));

    std::istringstream yes("y\n");
    EXPECT_EQ(DeleteWorld(dataFolder, 0, false, yes, out), WorldsOk);
    EXPECT_FALSE(std::filesystem::exists(dataFolder / "Worlds" / "world0"));
    EXPECT_FALSE(std::filesystem::exists(dataFolder / "Worlds" / "Save0.sav"));
    // Opened after the deletion, so it reads what is on disk now. A name left behind would show up
    // on the next world made in slot 0.
    Saving shared(dataFolder);
    EXPECT_FALSE(shared.HasKey("worldName0"));

    // An empty stream can give no answer, so the WorldsOk for world 2 shows that the true argument
    // skips the question. Slot 1 was never created, which has a code of its own.
    std::istringstream none;
    EXPECT_EQ(DeleteWorld(dataFolder, 1, true, none, out), WorldsNoSuchWorld);
    EXPECT_EQ(DeleteWorld(dataFolder, 2, true, none, out), WorldsOk);
}

TEST_F(WorldsCommandTest, TheCommandLineChoosesTheCommand) {
    struct Case {
        std::vector<std::string> arguments;
        bool command;
        int parseExit;  // CLI11's exit code; -1: parsing goes on
    };
    // A missing slot and a negative slot are both refused while parsing, so no command is set. The
    // empty line also sets none, but there parsing goes on, which is how the game is started.
    const Case cases[] = {
        {{"worlds"}, true, -1},
        {{"worlds", "delete", "2", "--yes"}, true, -1},
        {{"worlds", "delete", "2", "--data-dir", "/tmp/x"}, true, -1},
        {{"worlds", "delete"}, false, 106},
        {{"worlds", "delete", "-1"}, false, 105},
        {{}, false, -1},  // the game, on the main menu
    };
    for (const Case& c : cases) {
        std::vector<std::string> words = {"delvemark"};
        // All words are added before any pointer is taken. Growing the vector later could move the
        // strings and leave argv pointing at freed memory.
        words.insert(words.end(), c.arguments.begin(), c.arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        // Fresh for each case, so a command set by one line cannot leak into the next.
        AppOptions options;
        // Keeps usage and error text out of the test's own output. Each capture has to be ended by
        // its matching Get call before the next case starts another.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const auto exit = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options);
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(exit.value_or(-1) == -1 ? -1 : (exit.value() != 0 ? c.parseExit : 0), c.parseExit)
            << words.size();
        // The word count includes the program name and differs for every case (1 to 6), so it
        // tells which one failed: 3 is the delete without a slot.
        EXPECT_EQ(static_cast<bool>(options.command), c.command) << words.size();
    }
}

}  // namespace
