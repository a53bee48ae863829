/*
 * Runs the built game headless on small scripts and judges each run by its exit code, its log and
 * the JSON reports that it prints. Each test writes its scripts into a temporary folder of its own
 * and keeps the game's data there too, so no test sees another's saves. The reports come back in
 * script order, and the tests pick them out by index, so adding or removing a report command in a
 * script shifts the indices used below it. Two runs given the same data folder share a world,
 * which is how saving and reopening is tested.
 */
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/GameRunner.h"
#include "app/ScriptedPlay.h"
#include "engine/Image.h"
#include "support/GameBinary.h"
#include "support/RunCommand.h"
#include "support/TempFolder.h"

namespace {

using Output = TestSupport::CommandOutput;
void WriteScript(const std::filesystem::path& path, const std::string& text) {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the game is started on it.
    std::ofstream(path) << text;
}

// A new player on the generated world of seed 42 lands on the ground, walks
// for ten seconds, jumps and lands again: on dry land, grounded, unhurt.
TEST(ScriptedPlayBinaryTest, OnSeed42ThePlayerLandsWalksJumpsAndStandsOnDryLandUnhurt) {
    TestSupport::TempFolder folder;
    WriteScript(folder.path / "walk.txt",
                "report          # just in control\n"
                "wait 1\n"
                "report\n"
                "hold forward 10\n"
                "report\n"
                "press jump\n"
                "wait 0.2\n"
                "report          # in the air\n"
                "wait 2\n"
                "report\n"
                "quit\n");
    const Output output = TestSupport::RunCapturingOutput(
        fmt::format("{} --headless --seed 42 --view-distance 4 --script {} --json --data-dir {}",
                    TestSupport::GameBinary, (folder.path / "walk.txt").string(),
                    (folder.path / "data").string()));
    ASSERT_EQ(output.exitCode, 0) << output.text << TestSupport::ReadLog(folder.path / "data");
    const std::vector<nlohmann::json> reports = TestSupport::JsonLines(output.text);
    // Stops the test here on a wrong count, because the fixed indices below would otherwise read
    // past the end of the vector.
    ASSERT_EQ(reports.size(), 5u) << output.text;
    for (const nlohmann::json& report : reports) {
        // A discarded value is what the JSON library yields for text it could not parse, so a
        // stray line that is not JSON ends the test with the whole output shown.
        ASSERT_FALSE(report.is_discarded()) << output.text;
        for (const char* key : {"position", "velocity", "grounded", "inWater", "onLadder", "flying",
                                "health", "armour", "hunger", "air", "facing", "lookingAt"}) {
            EXPECT_TRUE(report.contains(key)) << key;
        }
    }
    const nlohmann::json& landed = reports[1];
    const nlohmann::json& walked = reports[2];
    const nlohmann::json& jumping = reports[3];
    const nlohmann::json& end = reports[4];
    EXPECT_EQ(landed["grounded"], true) << landed.dump();
    // The line field is the script line of the report command, counted from 1.
    EXPECT_EQ(reports[0]["line"], 1);
    EXPECT_EQ(walked["line"], 5);
    // Ten seconds of walking took the player somewhere.
    const double dx = walked["position"][0].get<double>() - landed["position"][0].get<double>();
    // Height is left out, so a fall or a climb does not count as walking. A move of 6 along x and
    // 9 along z gives the square root of 117, about 10.8, and passes.
    const double dz = walked["position"][2].get<double>() - landed["position"][2].get<double>();
    EXPECT_GT(std::sqrt(dx * dx + dz * dz), 10.0) << walked.dump();
    EXPECT_EQ(jumping["grounded"], false) << jumping.dump();
    // Being off the ground is not enough, since stepping over an edge would do that too; the
    // player must also be higher than where the walk ended.
    EXPECT_GT(jumping["position"][1].get<double>(), walked["position"][1].get<double>());
    // The first report is left out because the player may still be falling then, and the fourth
    // because it is taken in mid-jump.
    for (const nlohmann::json* report : {&landed, &walked, &end}) {
        EXPECT_EQ((*report)["grounded"], true) << report->dump();
        EXPECT_EQ((*report)["inWater"], false) << report->dump();
        EXPECT_EQ((*report)["flying"], false);
        EXPECT_EQ((*report)["health"], 20.0) << report->dump();
    }
    // Quitting saved the world and the player's place.
    EXPECT_NE(TestSupport::ReadLog(folder.path / "data").find("Saved world 0"), std::string::npos);
}

TEST(ScriptedPlayBinaryTest, AMalformedLineStopsTheRunWithItsNumberAndCode2) {
    TestSupport::TempFolder folder;
    WriteScript(folder.path / "bad.txt", "wait 1\n\nhold forward soon\nquit\n");
    const std::string data = (folder.path / "data").string();
    const Output output = TestSupport::RunCapturingOutput(
        fmt::format("{} --headless --seed 42 --script {} --data-dir {}", TestSupport::GameBinary,
                    (folder.path / "bad.txt").string(), data));
    EXPECT_EQ(output.exitCode, Delvemark::App::ScriptMalformed);
    EXPECT_NE(TestSupport::ReadLog(data).find("bad.txt:3: \"soon\" is not a number"),
              std::string::npos)
        << TestSupport::ReadLog(data);
    // Nothing was opened for a script that cannot run.
    EXPECT_FALSE(std::filesystem::exists(folder.path / "data" / "Worlds" / "world0"));

    // Under --headless, a script whose one line asks for a screenshot ends with the same exit
    // code.
    WriteScript(folder.path / "shot.txt", "screenshot a.png\n");
    EXPECT_EQ(TestSupport::RunCapturingOutput(
                  fmt::format("{} --headless --seed 42 --script {} --data-dir {}",
                              TestSupport::GameBinary, (folder.path / "shot.txt").string(), data))
                  .exitCode,
              Delvemark::App::ScriptMalformed);
    // This script was never written: a file that cannot be read gives the same code as a malformed
    // one.
    EXPECT_EQ(
        TestSupport::RunCapturingOutput(
            fmt::format("{} --headless --seed 42 --script {} --data-dir {}",
                        TestSupport::GameBinary, (folder.path / "missing.txt").string(), data))
            .exitCode,
        Delvemark::App::ScriptMalformed);
}

}  // namespace

namespace {

// On seed 42 at (200, 89.4, 200) the player stands on grass; looking down
// at 50 degrees it sees the grass block one ahead. Digging it drops dirt,
// which the player picks up into the dirt stack it was given; placing puts
// a dirt block back into the hole. Reopened, the world has the dirt there.
TEST(ScriptedPlayBinaryTest, ABlockDugAndPlacedBackIsThereWhenTheWorldReopens) {
    TestSupport::TempFolder folder;
    // The teleport puts the player about 10.6 above its standing height of 89.4, and the first
    // wait covers that fall. The wait after digging leaves time for the dropped dirt to be picked
    // up before the second report.
    WriteScript(folder.path / "dig.txt",
                "teleport 200 100 200\n"
                "wait 2.5\n"
                "give Dirt 1\n"
                "look 50 0\n"
                "report          # grass ahead, one dirt in hand\n"
                "dig 0.6\n"
                "wait 3.5\n"
                "report          # dug out, the dirt picked up\n"
                "place\n"
                "wait 0.3\n"
                "report          # dirt back in the hole\n"
                "quit\n");
    // There is no teleport here: the second run relies on the saved player position and only sets
    // the view angles again, so that it looks at the same block.
    WriteScript(folder.path / "look.txt", "look 50 0\nreport\nquit\n");
    const std::string data = (folder.path / "data").string();
    const Output first = TestSupport::RunCapturingOutput(
        fmt::format("{} --headless --seed 42 --view-distance 4 --script {} --json --data-dir {}",
                    TestSupport::GameBinary, (folder.path / "dig.txt").string(), data));
    ASSERT_EQ(first.exitCode, 0) << first.text << TestSupport::ReadLog(folder.path / "data");
    const std::vector<nlohmann::json> reports = TestSupport::JsonLines(first.text);
    ASSERT_EQ(reports.size(), 3u) << first.text;
    // lookingAt is null when no block is in view. Returning a plain word then lets the comparison
    // fail with a readable message instead of throwing on the conversion to a string.
    const auto block = [](const nlohmann::json& report) {
        return report["lookingAt"].is_null() ? std::string("nothing")
                                             : report["lookingAt"]["block"].get<std::string>();
    };
    // Gives a null value when no block is in view, which compares unequal to a real position.
    const auto where = [](const nlohmann::json& report) {
        return report["lookingAt"].is_null() ? nlohmann::json() : report["lookingAt"]["position"];
    };
    const auto firstSlot = [](const nlohmann::json& report) { return report["quickBar"][0]; };

    const nlohmann::json& before = reports[0];
    EXPECT_EQ(block(before), "Grass") << before.dump();
    EXPECT_EQ(before["heldTool"], "Block");
    EXPECT_EQ(before["selectedSlot"], 1);
    // The whole slot is compared as one object, so an unexpected extra field would fail as well.
    EXPECT_EQ(firstSlot(before), (nlohmann::json{{"item", "Dirt"}, {"count", 1}}));
    const nlohmann::json dug = where(before);

    const nlohmann::json& after = reports[1];
    // With the block gone, the view reaches a different block or none; both differ from the
    // position noted before.
    EXPECT_NE(where(after), dug) << "the grass is gone: " << after.dump();
    // One dirt was given and one picked up, so the count is 2; placing one below brings it back to
    // 1.
    EXPECT_EQ(firstSlot(after), (nlohmann::json{{"item", "Dirt"}, {"count", 2}})) << after.dump();
    EXPECT_EQ(after["crackStage"], -1);

    const nlohmann::json& placed = reports[2];
    EXPECT_EQ(block(placed), "Dirt") << placed.dump();
    EXPECT_EQ(where(placed), dug);
    EXPECT_EQ(firstSlot(placed), (nlohmann::json{{"item", "Dirt"}, {"count", 1}}));

    // Opens the saved world by its slot number, with no seed given, in the data folder that the
    // first run left behind.
    const Output second = TestSupport::RunCapturingOutput(
        fmt::format("{} --headless --world 0 --script {} --json --data-dir {}",
                    TestSupport::GameBinary, (folder.path / "look.txt").string(), data));
    ASSERT_EQ(second.exitCode, 0) << second.text << TestSupport::ReadLog(folder.path / "data");
    const std::vector<nlohmann::json> reopened = TestSupport::JsonLines(second.text);
    ASSERT_EQ(reopened.size(), 1u) << second.text;
    // Generation alone would put grass here, so finding dirt shows that the edit itself was saved
    // and loaded.
    EXPECT_EQ(block(reopened[0]), "Dirt") << reopened[0].dump();
    EXPECT_EQ(where(reopened[0]), dug);
    EXPECT_EQ(firstSlot(reopened[0]), (nlohmann::json{{"item", "Dirt"}, {"count", 1}}));
}

}  // namespace
