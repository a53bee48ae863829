/*
 * Checks how the command line opens a world, in two ways. The first tests parse arguments inside
 * the test process and look at the resulting options; the rest run the game binary headless as a
 * child process and judge it by exit code, printed text, log and the files it leaves. Parsing also
 * fills the process-wide game world options, so values set by one parse stay there until they are
 * reset. The child runs share no such state: what passes from one run to the next goes through the
 * data folder.
 */
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/GameWorld.h"
#include "app/Scenes.h"
#include "app/WorldRun.h"
#include "support/GameBinary.h"
#include "support/RunCommand.h"
#include "support/TempFolder.h"

namespace {

using Output = TestSupport::CommandOutput;
using Delvemark::App::AppOptions;

// Builds an argument array as a program's entry point gets it, with the program name first, and
// hands it to the real parser. The result is empty when the run should go on and holds an exit
// code when it should end. The list is taken by value, so the parser gets writable characters that
// last until this function returns.
std::optional<int> Parse(std::vector<std::string> arguments, AppOptions& options) {
    arguments.insert(arguments.begin(), "delvemark");
    std::vector<char*> argv;
    argv.reserve(arguments.size());
    // The loop needs a reference: a copy would die at the end of each round and leave a dangling
    // pointer in argv. The program name has to be inserted before this, because inserting moves
    // the strings and would make pointers taken earlier stale.
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    return Delvemark::App::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options);
}

TEST(WorldRunTest, OpeningAWorldSkipsTheMenuAndAWalkNeedsHeadlessAndAWorld) {
    {
        AppOptions options;
        ASSERT_EQ(Parse({"--seed", "5"}, options), std::nullopt);
        EXPECT_EQ(options.startScene, Delvemark::App::GameSceneName);
        EXPECT_TRUE(options.command);
    }
    {
        AppOptions options;
        // A headless run with a world needs no walk; a frame count is accepted in its place.
        ASSERT_EQ(Parse({"--headless", "--world", "2", "--frames", "3"}, options), std::nullopt);
        EXPECT_EQ(options.startScene, Delvemark::App::GameSceneName);
        EXPECT_EQ(options.frames, 3);
    }
    // Each row breaks one rule: a slot together with a seed, a negative slot, a walk without
    // headless, a walk without a world, JSON without a walk, a negative walk, and a view distance
    // that is too large.
    const std::vector<std::vector<std::string>> refused = {
        {"--world", "1", "--seed", "3"},          {"--world", "-1"},
        {"--seed", "3", "--walk", "5"},           {"--headless", "--walk", "5"},
        {"--headless", "--seed", "3", "--json"},  {"--headless", "--seed", "3", "--walk", "-2"},
        {"--seed", "3", "--view-distance", "40"},
    };
    for (const auto& arguments : refused) {
        SCOPED_TRACE(fmt::format("{}", fmt::join(arguments, " ")));
        AppOptions options;
        const std::optional<int> exitCode = Parse(arguments, options);
        // An empty result would mean the game goes on to start, so it has to be ruled out before
        // the exit code is read. Zero would report success, which a refusal must not do.
        ASSERT_TRUE(exitCode.has_value());
        EXPECT_NE(*exitCode, 0);
    }
    // The accepted parses above wrote to the process-wide options; clearing them keeps their slot
    // and seed from reaching later tests.
    Delvemark::App::CurrentGameWorldOptions() = {};
}

TEST(WorldRunTest, AWalkWithoutADataFolderGetsATemporaryOne) {
    AppOptions options;
    ASSERT_EQ(Parse({"--headless", "--seed", "3", "--walk", "2", "--view-distance", "4"}, options),
              std::nullopt);
    ASSERT_TRUE(options.command);
    // No data folder was named, so the parser itself must have chosen one and created it by the
    // time it returns.
    ASSERT_FALSE(options.dataDir.empty());
    EXPECT_TRUE(std::filesystem::is_directory(options.dataDir));
    EXPECT_EQ(Delvemark::App::CurrentGameWorldOptions().session.viewDistance, 4);
    // Nothing else in this test removes the folder the parser made, so it is deleted here.
    std::filesystem::remove_all(options.dataDir);
    Delvemark::App::CurrentGameWorldOptions() = {};

    AppOptions chosen;
    ASSERT_EQ(
        Parse({"--headless", "--seed", "3", "--walk", "2", "--data-dir", "/tmp/chosen"}, chosen),
        std::nullopt);
    // A folder named by the user is passed through unchanged instead of being replaced by a
    // temporary one.
    EXPECT_EQ(chosen.dataDir, "/tmp/chosen");
}

TEST(WorldRunTest, TheHeadlessWalkReportsItsFiguresAsOneJsonObject) {
    TestSupport::TempFolder folder;
    const Output output = TestSupport::RunCapturingOutput(
        fmt::format("{} --headless --seed 7 --walk 1 --view-distance 3 --json --data-dir {}",
                    TestSupport::GameBinary, folder.path.string()));
    ASSERT_EQ(output.exitCode, 0) << output.text << TestSupport::ReadLog(folder.path);
    // With exceptions turned off, bad input gives a discarded value instead of a throw. The whole
    // output has to be a single JSON value, so one stray line of progress text before or after it
    // fails the next check.
    const nlohmann::json report = nlohmann::json::parse(output.text, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << output.text;
    EXPECT_EQ(report["seed"], 7);
    EXPECT_EQ(report["viewDistance"], 3);
    for (const char* key : {"created", "generated", "lit", "meshed", "shown", "unloaded",
                            "entrySeconds", "longestFrameMs", "residentMiB"}) {
        EXPECT_TRUE(report.contains(key)) << key;
    }
    EXPECT_GT(report["shown"].get<int>(), 0);
    // A chunk must be created before it can be shown, so the created count can equal the shown
    // count but not fall below it.
    EXPECT_GE(report["created"].get<int>(), report["shown"].get<int>());
    // The key check above would also pass for null; this one demands a real time of entry.
    EXPECT_TRUE(report["entrySeconds"].is_number());
    EXPECT_GT(report["residentMiB"].get<double>(), 1.0);
    EXPECT_GT(report["cpuSeconds"].get<double>(), 0.0);
    EXPECT_GT(report["cpuMsPerChunkShown"].get<double>(), 0.0);
    EXPECT_GT(report["pipelineCpuMsPerChunk"].get<double>(), 0.0);
    // Each stage runs on its own named thread, so a figure above zero shows that the stage really
    // worked during the walk.
    for (const char* thread : {"main", "generation", "lighting", "mesh calculation"}) {
        EXPECT_GT(report["threadCpuSeconds"][thread].get<double>(), 0.0) << thread;
    }
    // Zero is allowed here because a short walk may give some kinds of work, such as unloading,
    // nothing to do. Handing over is checked more strictly below, since chunks were shown.
    for (const char* kind : {"creation", "buildQueue", "handOver", "unloading"}) {
        EXPECT_GE(report["mainThreadSeconds"][kind].get<double>(), 0.0) << kind;
    }
    EXPECT_GT(report["mainThreadSeconds"]["handOver"].get<double>(), 0.0);
    // The totals and the figures per chunk come from the same kinds. Only the cells have an exact
    // size: 8192 cells of six bytes are 49152 bytes, or 48 KiB.
    for (const char* kind : {"cells", "renderMeshes", "colliderMeshes", "builderScratch"}) {
        EXPECT_GE(report["memoryMiB"][kind].get<double>(), 0.0) << kind;
        EXPECT_GE(report["memoryPerChunkKiB"][kind].get<double>(), 0.0) << kind;
    }
    // 16 x 32 x 16 cells of six bytes each.
    EXPECT_DOUBLE_EQ(report["memoryPerChunkKiB"]["cells"].get<double>(), 48.0);
    EXPECT_GT(report["memoryMiB"]["colliderMeshes"].get<double>(), 0.0);
    // The null renderer took the meshes: they live on the GPU side only.
    EXPECT_LT(report["memoryMiB"]["renderMeshes"].get<double>(),
              report["memoryMiB"]["colliderMeshes"].get<double>());
    ASSERT_TRUE(report["samples"].is_array());
    EXPECT_FALSE(report["samples"].empty());
    // The world was saved on the way out.
    EXPECT_TRUE(std::filesystem::is_directory(folder.path / "Worlds" / "world0"));
}

TEST(WorldRunTest, WithoutATerminalTheWalkPrintsPlainLinesAndASummary) {
    TestSupport::TempFolder folder;
    const Output output = TestSupport::RunCapturingOutput(
        fmt::format("{} --headless --seed 8 --walk 1 --view-distance 3 --data-dir {}",
                    TestSupport::GameBinary, folder.path.string()));
    ASSERT_EQ(output.exitCode, 0) << output.text;
    // A carriage return would mean a status line redrawn in place, which is of no use in captured
    // output.
    EXPECT_EQ(output.text.find('\r'), std::string::npos);
    EXPECT_NE(output.text.find(" s  created "), std::string::npos) << output.text;
    // The leading newline makes sure that the summary starts on a line of its own, after the
    // progress lines.
    EXPECT_NE(output.text.find("\nEntry into the world: "), std::string::npos) << output.text;
    EXPECT_NE(output.text.find("Longest main-thread frame: "), std::string::npos);
}

// Three runs share one data folder: seed 11 takes slot 0, seed 12 takes slot 1 because slot 0 is
// in use, and the last run opens slot 0 by number. The frame counts end each run without any
// input.
TEST(WorldRunTest, ASeedMakesANewWorldThatTheWorldOptionOpensAgain) {
    TestSupport::TempFolder folder;
    const std::string data = folder.path.string();
    ASSERT_EQ(TestSupport::RunCapturingOutput(
                  fmt::format("{} --headless --seed 11 --view-distance 2 --frames 20 --data-dir {}",
                              TestSupport::GameBinary, data))
                  .exitCode,
              0);
    EXPECT_NE(TestSupport::ReadLog(folder.path).find("Creating a new world with seed 11 in slot 0"),
              std::string::npos);
    ASSERT_EQ(TestSupport::RunCapturingOutput(
                  fmt::format("{} --headless --seed 12 --view-distance 2 --frames 5 --data-dir {}",
                              TestSupport::GameBinary, data))
                  .exitCode,
              0);
    EXPECT_NE(TestSupport::ReadLog(folder.path).find("Opened world 1 with seed 12"),
              std::string::npos);
    // No seed is given this time, so the 11 expected in the log has to come from what the first
    // run saved.
    ASSERT_EQ(TestSupport::RunCapturingOutput(
                  fmt::format("{} --headless --world 0 --view-distance 2 --frames 5 --data-dir {}",
                              TestSupport::GameBinary, data))
                  .exitCode,
              0);
    EXPECT_NE(TestSupport::ReadLog(folder.path).find("Opened world 0 with seed 11"),
              std::string::npos);
}

// Without a world option the game opens on the main menu and makes no world
// by itself; continuing the world played last is the menu's Continue button
// (the menu's play-script test goes through it).
TEST(WorldRunTest, WithoutAWorldOptionTheMainMenuOpensAndNoWorldIsMade) {
    TestSupport::TempFolder folder;
    const std::string run = fmt::format("{} --headless --frames 10 --data-dir {}",
                                        TestSupport::GameBinary, folder.path.string());
    ASSERT_EQ(TestSupport::RunCapturingOutput(run).exitCode, 0)
        << TestSupport::ReadLog(folder.path);
    EXPECT_NE(TestSupport::ReadLog(folder.path).find("The main menu is open"), std::string::npos);
    // The first new world would go into slot 0, as the seed test shows, so the absence of that
    // folder means none was made.
    EXPECT_FALSE(std::filesystem::exists(folder.path / "Worlds" / "world0"));
}

}  // namespace
