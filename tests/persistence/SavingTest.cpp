/*
 * Exercises Saving, a key-value store with separate maps for ints, floats and strings that is
 * written to one text file per slot. Slot -1 is the shared file and is selected from the start;
 * SetSaveFileNumber switches to a world's own file and drops what was not saved. Longer types go
 * through typed helpers, and arrays are packed into a single string entry. The tests write with
 * one Saving and mostly read with a second one over the same folder, so values have to pass
 * through the file. The last test runs a save in a child process to make the write fail.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>

#include "TempDataFolder.h"
#include "engine/Log.h"
#include "persistence/Base64.h"
#include "persistence/DateTicks.h"
#include "persistence/Saving.h"

namespace {

using Delvemark::Base64;
using Delvemark::DateTicks;
using Delvemark::Index;
using Delvemark::Saving;
using Engine::LogCapture;
using Engine::LogLevel;

class SavingTest : public ::testing::Test {
protected:
    // Builds the expected path on its own instead of asking Saving, so a change of folder or name
    // shows up as a failure. Slot -1 gives Save-1.sav.
    std::filesystem::path SaveFile(int slot) const {
        return folder.path / "Worlds" / ("Save" + std::to_string(slot) + ".sav");
    }

    TempDataFolder folder;
};

TEST_F(SavingTest, SaveFilesLiveInTheWorldsFolderInsideTheDataFolder) {
    // No slot is selected here, so the entry goes to the shared file, slot -1.
    Saving shared(folder.path);
    shared.SetInt("a", 1);
    ASSERT_TRUE(shared.Save());
    EXPECT_EQ(ReadWholeFile(folder.path / "Worlds" / "Save-1.sav"), "I\na,1\nF\nS\n");

    Saving world(folder.path);
    world.SetSaveFileNumber(3);
    world.SetString("s", "v");
    ASSERT_TRUE(world.Save());
    EXPECT_TRUE(std::filesystem::exists(folder.path / "Worlds" / "Save3.sav"));
}

TEST_F(SavingTest, AbsentKeysGiveTheDefaults) {
    Saving saving(folder.path);
    EXPECT_EQ(saving.GetInt("none"), -1);
    EXPECT_EQ(saving.GetFloat("none"), -1.0f);
    EXPECT_EQ(saving.GetString("none"), "");
    EXPECT_EQ(saving.GetLong("none"), -1);
    EXPECT_EQ(saving.GetIndex("none"), Index(-1, -1, -1));
    EXPECT_FALSE(saving.GetBool("none"));
    EXPECT_EQ(saving.GetVector3("none"), glm::vec3(0.0f));
    EXPECT_EQ(saving.GetQuaternion("none"), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(saving.GetColor("none"), glm::vec4(0.0f));
    EXPECT_EQ(saving.GetVector2("none", glm::vec2(4.0f, 5.0f)), glm::vec2(4.0f, 5.0f));
    EXPECT_TRUE(saving.GetIntArray("none").empty());
    // An absent array takes its default value and size from the arguments: 7 and 3 give three
    // sevens. Without a size the result is empty, and a negative size such as -4 counts as none.
    EXPECT_EQ(saving.GetIntArray("none", 7, 3), std::vector<int32_t>({7, 7, 7}));
    EXPECT_EQ(saving.GetBoolArray("none", true, 2), std::vector<bool>({true, true}));
    EXPECT_EQ(saving.GetStringArray("none", "x", 2), std::vector<std::string>({"x", "x"}));
    EXPECT_TRUE(saving.GetFloatArray("none", 1.0f, -4).empty());
}

TEST_F(SavingTest, EveryTypedHelperRoundTripsThroughTheFile) {
    // The values sit at the edges of each format: the int limits, the largest finite float, and
    // 0.1f, which has no exact binary form. Nine bools need a second byte, as eight fit in one.
    // The strings include an empty one, characters of more than one byte, and a bar, which is also
    // the sign that separates the lengths from the text.
    const std::vector<int32_t> ints = {1, -256, INT32_MAX, INT32_MIN};
    const std::vector<float> floats = {0.5f, -1e-30f, 3.4028235e38f, 0.1f};
    const std::vector<glm::vec2> vector2s = {{1, 2}, {-3.5f, 4}};
    const std::vector<glm::vec3> vector3s = {{1, 2, 3}, {0.1f, 0.2f, 0.3f}};
    const std::vector<glm::quat> rotations = {glm::quat(0.5f, 0.1f, 0.2f, 0.3f)};
    const std::vector<glm::vec4> colours = {{1, 0.5f, 0.25f, 0}};
    const std::vector<bool> bools = {true, false, true, true, false, false, true, false, true};
    const std::vector<std::string> strings = {"ab", "", "Grüße", "🌲 tree", "a|b"};
    {
        Saving saving(folder.path);
        saving.SetSaveFileNumber(0);
        saving.SetInt("int", -7);
        saving.SetFloat("float", 0.25f);
        saving.SetString("string", "text with spaces");
        saving.SetBool("bool", true);
        // The low 32 bits of this value are all zero, so losing the upper half would give 0. The
        // two that follow check the sign and the lowest int64.
        saving.SetLong("big", int64_t{1} << 32);
        saving.SetLong("negative", -2);
        saving.SetLong("min", INT64_MIN);
        saving.SetIndex("index", Index(-5, 6, 7));
        saving.SetVector2("v2", {1.5f, -2});
        saving.SetVector3("v3", {1, 2, 3});
        saving.SetQuaternion("q", glm::quat(0.9f, 0.1f, 0.2f, 0.3f));
        saving.SetColor("c", {0.1f, 0.2f, 0.3f, 1});
        saving.SetIntArray("ints", ints);
        saving.SetFloatArray("floats", floats);
        saving.SetVector2Array("v2s", vector2s);
        saving.SetVector3Array("v3s", vector3s);
        saving.SetQuaternionArray("qs", rotations);
        saving.SetColorArray("cs", colours);
        saving.SetBoolArray("bools", bools);
        // This setter reports success because it can refuse a string that is too long.
        ASSERT_TRUE(saving.SetStringArray("strings", strings));
        ASSERT_TRUE(saving.Save());
    }
    LogCapture capture;
    // A new object on the same slot, so the values below come from the file and not from the maps
    // filled above.
    Saving saving(folder.path);
    saving.SetSaveFileNumber(0);
    EXPECT_EQ(saving.GetInt("int"), -7);
    EXPECT_EQ(saving.GetFloat("float"), 0.25f);
    EXPECT_EQ(saving.GetString("string"), "text with spaces");
    EXPECT_TRUE(saving.GetBool("bool"));
    EXPECT_EQ(saving.GetLong("big"), int64_t{1} << 32);
    EXPECT_EQ(saving.GetLong("negative"), -2);
    EXPECT_EQ(saving.GetLong("min"), INT64_MIN);
    EXPECT_EQ(saving.GetIndex("index"), Index(-5, 6, 7));
    EXPECT_TRUE(saving.HasIndex("index"));
    EXPECT_EQ(saving.GetVector2("v2"), glm::vec2(1.5f, -2));
    EXPECT_EQ(saving.GetVector3("v3"), glm::vec3(1, 2, 3));
    EXPECT_EQ(saving.GetQuaternion("q"), glm::quat(0.9f, 0.1f, 0.2f, 0.3f));
    EXPECT_EQ(saving.GetColor("c"), glm::vec4(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(saving.GetIntArray("ints"), ints);
    EXPECT_EQ(saving.GetFloatArray("floats"), floats);
    EXPECT_EQ(saving.GetVector2Array("v2s"), vector2s);
    EXPECT_EQ(saving.GetVector3Array("v3s"), vector3s);
    EXPECT_EQ(saving.GetQuaternionArray("qs"), rotations);
    EXPECT_EQ(saving.GetColorArray("cs"), colours);
    EXPECT_EQ(saving.GetBoolArray("bools"), bools);
    EXPECT_EQ(saving.GetStringArray("strings"), strings);
    // Reading well-formed entries must not log anything, not even a warning.
    EXPECT_EQ(capture.Lines().size(), 0u);

    saving.DeleteIndex("index");
    EXPECT_FALSE(saving.HasIndex("index"));
}

TEST_F(SavingTest, TheThreeMapsAreIndependentAndDeleteKeyClearsAll) {
    Saving saving(folder.path);
    saving.SetInt("k", 1);
    saving.SetFloat("k", 2.0f);
    saving.SetString("k", "3");
    EXPECT_EQ(saving.GetInt("k"), 1);
    EXPECT_EQ(saving.GetFloat("k"), 2.0f);
    EXPECT_EQ(saving.GetString("k"), "3");
    saving.DeleteKey("k");
    // One call to DeleteKey has to remove the key from all three maps, since HasKey would still
    // find it in any one that was left.
    EXPECT_FALSE(saving.HasKey("k"));
}

TEST_F(SavingTest, SelectingAnotherSlotWithoutSaveDropsTheChanges) {
    Saving saving(folder.path);
    saving.SetSaveFileNumber(0);
    saving.SetInt("kept", 1);
    saving.Save();
    // Set after the save, so it exists only in memory when the slot changes. Coming back to slot 0
    // reads the file again, which holds just the first entry.
    saving.SetInt("lost", 2);
    saving.SetSaveFileNumber(1);
    EXPECT_FALSE(saving.HasKey("kept"));
    saving.SetSaveFileNumber(0);
    EXPECT_EQ(saving.GetInt("kept"), 1);
    EXPECT_FALSE(saving.HasKey("lost"));
}

TEST_F(SavingTest, DeleteAllThenSaveLeavesOnlyTheSectionLines) {
    Saving saving(folder.path);
    saving.SetSaveFileNumber(2);
    saving.SetInt("a", 1);
    saving.Save();
    // Deletes the file at once, yet the store still counts as loaded. The Save that follows
    // therefore writes an empty store, where an unloaded one might have written nothing.
    saving.DeleteAll();
    EXPECT_FALSE(std::filesystem::exists(SaveFile(2)));
    EXPECT_TRUE(saving.DataLoaded());
    saving.Save();
    EXPECT_EQ(ReadWholeFile(SaveFile(2)), "I\nF\nS\n");
}

TEST_F(SavingTest, LeavingASlotRecordsItsPlayTimeInTheSharedFile) {
    Saving saving(folder.path);
    const int64_t when = DateTicks::FromCivil({2019, 5, 3, 9, 5, 0, 0});
    // A fixed clock makes the recorded play time predictable; the lambda holds its own copy of the
    // value.
    saving.clock = [when] { return when; };
    saving.Start();
    EXPECT_EQ(Saving::Instance, &saving);
    saving.SetSaveFileNumber(4);
    saving.SetInt("worldSeed", 12);
    // Save is not called in this test. OnDestroy itself has to write slot 4, go back to the shared
    // file and store the play time there under a key that ends in the slot number.
    saving.OnDestroy();
    EXPECT_EQ(saving.SaveFileNumber(), -1);

    Saving reader(folder.path);
    EXPECT_EQ(reader.GetLong("lastPlayTime4"), when);
    reader.SetSaveFileNumber(4);
    EXPECT_EQ(reader.GetInt("worldSeed"), 12);
}

TEST_F(SavingTest, PlayerTextCannotBreakTheLineFormat) {
    LogCapture capture;
    {
        Saving saving(folder.path);
        // A line feed would end the entry early, and a comma would move the split, because the
        // last comma on the line separates key from value. Each such character becomes one space,
        // so the comma and the space after it turn into two spaces and the final carriage return
        // into a trailing one.
        saving.SetString("worldName0", "Bob, the\nbuilder\r");
        // Written as it stands, this key would put an S at the start of a new line.
        saving.SetString("key\nS", "x");
        ASSERT_TRUE(saving.SetStringArray("names", std::vector<std::string>{"a,b", "c\nd"}));
        saving.SetString("clean", "plain");
        saving.Save();
    }
    // One message for each call that changed something: the world name, the key and the array,
    // although two strings of the array were altered.
    EXPECT_EQ(capture.CountContaining("Replaced"), 3u);
    EXPECT_FALSE(capture.Contains("clean"));

    Saving saving(folder.path);
    EXPECT_EQ(saving.GetString("worldName0"), "Bob  the builder ");
    EXPECT_EQ(saving.GetString("key S"), "x");
    EXPECT_EQ(saving.GetStringArray("names"), std::vector<std::string>({"a b", "c d"}));
    // Four entries were set and four are read back, so no piece of a broken line ended up as an
    // entry of its own.
    EXPECT_EQ(saving.Maps().stringValues.size(), 4u);
}

TEST_F(SavingTest, OldFilesReadAsBefore) {
    // A file written before text was checked, with a key that holds commas.
    WriteWholeFile(SaveFile(-1), "I\nmaxSaveFiles,2\nF\nS\nworldName0,Home\nodd,key,value\n");
    // Lookups must use the key as given: if the comma were replaced here as well, odd,key would no
    // longer be found.
    Saving saving(folder.path);
    EXPECT_EQ(saving.GetInt("maxSaveFiles"), 2);
    EXPECT_EQ(saving.GetString("worldName0"), "Home");
    EXPECT_EQ(saving.GetString("odd,key"), "value");
}

TEST_F(SavingTest, StringsOfMoreThan255UnitsAreRefused) {
    LogCapture capture;
    Saving saving(folder.path);
    // Each string's length is packed into a single byte, so 255 is the longest that fits. A
    // refused array leaves no entry behind, not even a shortened one.
    EXPECT_TRUE(saving.SetStringArray("ok", std::vector<std::string>{std::string(255, 'a')}));
    EXPECT_EQ(saving.GetStringArray("ok")[0].size(), 255u);
    EXPECT_FALSE(saving.SetStringArray("long", std::vector<std::string>{std::string(256, 'a')}));
    EXPECT_FALSE(saving.HasKey("long"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error,
                                 "Strings cannot be longer than 255 characters when setting long"));
    // Lengths are UTF-16 units: 128 characters outside the BMP are 256 units.
    std::string wide;
    for (int i = 0; i < 128; i++) {
        wide += "🌲";
    }
    EXPECT_FALSE(saving.SetStringArray("wide", std::vector<std::string>{wide}));
}

TEST_F(SavingTest, CorruptArraysGiveTheMessageAndAnEmptyResult) {
    struct Case {
        const char* name;
        std::string stored;
        const char* message;
    };
    const auto base64 = [](std::vector<uint8_t> bytes) { return Base64::Encode(bytes); };
    // The first byte tells the kind of array, and ints take four bytes each. The second case has
    // three bytes after the kind, which is no whole number of ints. The last one is sound but
    // holds floats, so it gets a message about the type instead of one about corruption.
    const Case intCases[] = {
        {"not Base64", "@@@@", "Corrupt preference file for k"},
        {"bad length", base64({1, 1, 0, 0}), "Corrupt preference file for k"},
        {"empty block", "", "Corrupt preference file for k"},
        {"float array", base64({0, 0, 0, 0x80, 0x3f}), "k is not a Int32 array"},
    };
    for (const Case& c : intCases) {
        LogCapture capture;
        Saving saving(folder.path);
        saving.SetString("k", c.stored);
        EXPECT_TRUE(saving.GetIntArray("k").empty()) << c.name;
        EXPECT_TRUE(capture.Contains(LogLevel::Error, c.message)) << c.name;
        // The message is about the save store, not the preferences: it names the file.
        EXPECT_TRUE(capture.Contains(LogLevel::Error, SaveFile(-1).string())) << c.name;
        // A failed read must leave the stored text as it was.
        EXPECT_EQ(saving.GetString("k"), c.stored) << c.name;
    }
    // After the kind comes a count of four bytes, then the bools packed eight to a byte. A count
    // of 9 needs two bytes where only one follows, and four bytes of 0xff read as -1.
    const Case boolCases[] = {
        {"short", base64({2, 1, 0}), "Corrupt preference file for k"},
        {"empty block", "", "Corrupt preference file for k"},
        {"negative count", base64({2, 0xff, 0xff, 0xff, 0xff, 1}), "Corrupt preference file for k"},
        {"count past its bytes", base64({2, 9, 0, 0, 0, 0xff}), "Corrupt preference file for k"},
        {"wrong type", base64({1, 1, 0, 0, 0, 0}), "k is not a boolean array"},
    };
    for (const Case& c : boolCases) {
        LogCapture capture;
        Saving saving(folder.path);
        saving.SetString("k", c.stored);
        EXPECT_TRUE(saving.GetBoolArray("k").empty()) << c.name;
        EXPECT_TRUE(capture.Contains(LogLevel::Error, c.message)) << c.name;
    }
    // The part before the bar holds the kind and one length per string, the part after it the
    // joined text. Lengths 2 and 5 ask for 7 characters where abc has 3. The tree is two UTF-16
    // units, so a length of 1 would cut it in half.
    const Case stringCases[] = {
        {"no bar", "AwIA", "Corrupt preference file for k"},
        {"bar too early", "Aw|ab", "Corrupt preference file for k"},
        {"not Base64", "A@IA|ab", "Corrupt preference file for k"},
        {"text runs out", base64({3, 2, 5}) + "|abc", "Corrupt preference file for k"},
        {"cut inside a character", base64({3, 1}) + "|🌲", "Corrupt preference file for k"},
        {"wrong type", base64({1, 2}) + "|ab", "k is not a string array"},
    };
    for (const Case& c : stringCases) {
        LogCapture capture;
        Saving saving(folder.path);
        saving.SetString("k", c.stored);
        EXPECT_TRUE(saving.GetStringArray("k").empty()) << c.name;
        EXPECT_TRUE(capture.Contains(LogLevel::Error, c.message)) << c.name;
    }
    LogCapture capture;
    Saving saving(folder.path);
    // The same mismatch with an array written by the real setter, so the check does not rest on
    // hand-made bytes alone.
    saving.SetFloatArray("f", std::vector<float>{1.0f});
    EXPECT_TRUE(saving.GetIntArray("f").empty());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "f is not a Int32 array"));
}

// Runs in a child process: files larger than 16 bytes cannot be written, so the
// save fails half-way through writing its temporary file.
void SaveWithTinyFileLimit(const std::filesystem::path& dataFolder) {
    // By default this signal would kill the process at the first write past the limit. Once it is
    // ignored, the write returns an error that Save can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{16, 16};
    setrlimit(RLIMIT_FSIZE, &limit);
    LogCapture capture;
    Saving saving(dataFolder);
    saving.SetSaveFileNumber(0);
    saving.SetInt("version", 2);
    // The section lines and the version entry come to exactly 16 bytes, so it is this entry that
    // runs into the limit.
    saving.SetString("payload", std::string(100, 'x'));
    const bool saved = saving.Save();
    // The exit status carries the verdict to the parent: 0 only if Save returned false and also
    // logged the error. _Exit leaves without running destructors or exit handlers in the child.
    std::_Exit(!saved && capture.Contains(LogLevel::Error, "Failed to save") ? 0 : 1);
}

TEST_F(SavingTest, AFailedWriteLeavesTheOldFileAndLogsAnError) {
    {
        Saving saving(folder.path);
        saving.SetSaveFileNumber(0);
        saving.SetInt("version", 1);
        ASSERT_TRUE(saving.Save());
    }
    // Taken before the failing save, so that the comparison covers the whole content and not just
    // one entry.
    const std::string before = ReadWholeFile(SaveFile(0));
    // The file size limit cannot be raised again without privileges, so it is set in a child
    // process, where it does not affect the other tests.
    EXPECT_EXIT(SaveWithTinyFileLimit(folder.path), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadWholeFile(SaveFile(0)), before);
    // Looks at the whole folder, because a temporary file left by the failed save could have any
    // name.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path / "Worlds")) {
        EXPECT_EQ(entry.path().filename(), "Save0.sav") << "left behind: " << entry.path();
    }
}

}  // namespace
