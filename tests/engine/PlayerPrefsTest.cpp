/*
 * Exercises a preference store that is reached through static calls and kept in one JSON file. The
 * fixture gives a test its own folder and points the store at a file there. Values go in through
 * the setters, reach disk with Save, and are dropped and read back when UseFile names the same
 * file again. The cases cover the round trip, reads by the wrong type and files that cannot be
 * parsed.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "support/TempFolder.h"

namespace {

using Engine::PlayerPrefs;

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override { PlayerPrefs::UseFile(file); }
    // The store is shared by the whole process, so it is moved off this test's file before the
    // next test starts.
    void TearDown() override { PlayerPrefs::UseFile(folder.path / "unused.json"); }

    TestSupport::TempFolder folder;
    // Built from folder.path, so folder must stay declared above it.
    std::filesystem::path file = folder.path / "config" / "preferences.json";
};

TEST_F(PlayerPrefsTest, ValuesSurviveASaveAndAReload) {
    EXPECT_FALSE(PlayerPrefs::HasKey("CurrentSaveFile"));
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentSaveFile", 7), 7);
    PlayerPrefs::SetInt("CurrentSaveFile", 3);
    PlayerPrefs::SetInt("DelvemarkChunkRange", -8);
    PlayerPrefs::SetFloat("Volume", 0.1f);
    // Quotes and a newline only come back intact if Save escapes them for JSON.
    PlayerPrefs::SetString("Name", "Ada \"the\" miner\n");
    PlayerPrefs::SetString("Gone", "x");
    PlayerPrefs::DeleteKey("Gone");
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_TRUE(std::filesystem::exists(file));

    PlayerPrefs::UseFile(file);  // forget everything, read the file again
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentSaveFile"), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("DelvemarkChunkRange"), -8);
    EXPECT_EQ(PlayerPrefs::GetFloat("Volume"), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetString("Name"), "Ada \"the\" miner\n");
    EXPECT_FALSE(PlayerPrefs::HasKey("Gone"));
}

TEST_F(PlayerPrefsTest, AKeyReadAsAnotherTypeGivesTheDefault) {
    PlayerPrefs::SetString("Mixed", "text");
    EXPECT_EQ(PlayerPrefs::GetInt("Mixed", 5), 5);
    EXPECT_EQ(PlayerPrefs::GetFloat("Mixed", 1.5f), 1.5f);
    PlayerPrefs::SetInt("Mixed", 2);  // a key holds the type last set
    EXPECT_EQ(PlayerPrefs::GetInt("Mixed"), 2);
    EXPECT_EQ(PlayerPrefs::GetString("Mixed", "none"), "none");

    Engine::LogCapture log;
    PlayerPrefs::SetFloat("Bad", std::nanf(""));
    EXPECT_FALSE(PlayerPrefs::HasKey("Bad"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "not a finite number"));
}

TEST_F(PlayerPrefsTest, AnUnreadableFileGivesAnErrorAndDefaults) {
    // Besides broken syntax and wrong shapes, two numbers are well formed but too large:
    // 99999999999 exceeds a 32-bit int's 2147483647, and 1e300 exceeds a float's range.
    const char* contents[] = {
        "not json at all",
        "[1, 2, 3]",
        R"({"ints": {"CurrentSaveFile": "three"}})",
        R"({"ints": {"CurrentSaveFile": 99999999999}})",
        R"({"floats": {"Volume": 1e300}})",
        R"({"ints": [1]})",
        "{\"strings\": {\"a\": \"unterminated",
    };
    for (const char* text : contents) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(Engine::FileSystem::EnsureDirectory(file.parent_path()));
        ASSERT_TRUE(Engine::FileSystem::WriteTextAtomically(file, text));
        PlayerPrefs::UseFile(file);
        // Capturing starts after UseFile yet must see the error, so the file is expected to be
        // read at the first Get.
        Engine::LogCapture log;
        EXPECT_EQ(PlayerPrefs::GetInt("CurrentSaveFile", -1), -1);
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Preferences file"));
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "using default preferences"));
        // The game goes on and its next save replaces the broken file.
        PlayerPrefs::SetInt("CurrentSaveFile", 1);
        ASSERT_TRUE(PlayerPrefs::Save());
        PlayerPrefs::UseFile(file);
        EXPECT_EQ(PlayerPrefs::GetInt("CurrentSaveFile"), 1);
    }
}

}  // namespace
