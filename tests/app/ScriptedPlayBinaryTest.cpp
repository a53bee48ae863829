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
#include "support/RunCommand.h"
#include "support/TempFolder.h"

namespace {

using Output = TestSupport::CommandOutput;
const auto& RunBinary = TestSupport::RunCapturingOutput;

const std::string Binary = DELVEMARK_BINARY_DIR "/src/delvemark";

std::vector<nlohmann::json> Reports(const std::string& text) {
    std::vector<nlohmann::json> reports;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        reports.push_back(nlohmann::json::parse(line, nullptr, false));
    }
    return reports;
}

std::string ReadLog(const std::filesystem::path& folder) {
    std::ifstream stream(folder / "delvemark.log");
    return std::string(std::istreambuf_iterator<char>(stream), {});
}

void WriteScript(const std::filesystem::path& path, const std::string& text) {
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
    const Output output = RunBinary(
        fmt::format("{} --headless --seed 42 --view-distance 4 --script {} --json --data-dir {}",
                    Binary, (folder.path / "walk.txt").string(), (folder.path / "data").string()));
    ASSERT_EQ(output.exitCode, 0) << output.text << ReadLog(folder.path / "data");
    const std::vector<nlohmann::json> reports = Reports(output.text);
    ASSERT_EQ(reports.size(), 5u) << output.text;
    for (const nlohmann::json& report : reports) {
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
    EXPECT_EQ(reports[0]["line"], 1);
    EXPECT_EQ(walked["line"], 5);
    // Ten seconds of walking took the player somewhere.
    const double dx = walked["position"][0].get<double>() - landed["position"][0].get<double>();
    const double dz = walked["position"][2].get<double>() - landed["position"][2].get<double>();
    EXPECT_GT(std::sqrt(dx * dx + dz * dz), 10.0) << walked.dump();
    EXPECT_EQ(jumping["grounded"], false) << jumping.dump();
    EXPECT_GT(jumping["position"][1].get<double>(), walked["position"][1].get<double>());
    for (const nlohmann::json* report : {&landed, &walked, &end}) {
        EXPECT_EQ((*report)["grounded"], true) << report->dump();
        EXPECT_EQ((*report)["inWater"], false) << report->dump();
        EXPECT_EQ((*report)["flying"], false);
        EXPECT_EQ((*report)["health"], 20.0) << report->dump();
    }
    // Quitting saved the world and the player's place.
    EXPECT_NE(ReadLog(folder.path / "data").find("Saved world 0"), std::string::npos);
}

TEST(ScriptedPlayBinaryTest, AMalformedLineStopsTheRunWithItsNumberAndCode2) {
    TestSupport::TempFolder folder;
    WriteScript(folder.path / "bad.txt", "wait 1\n\nhold forward soon\nquit\n");
    const std::string data = (folder.path / "data").string();
    const Output output = RunBinary(fmt::format("{} --headless --seed 42 --script {} --data-dir {}",
                                                Binary, (folder.path / "bad.txt").string(), data));
    EXPECT_EQ(output.exitCode, Delvemark::App::ScriptMalformed);
    EXPECT_NE(ReadLog(data).find("bad.txt:3: \"soon\" is not a number"), std::string::npos)
        << ReadLog(data);
    // Nothing was opened for a script that cannot run.
    EXPECT_FALSE(std::filesystem::exists(folder.path / "data" / "Worlds" / "world0"));

    WriteScript(folder.path / "shot.txt", "screenshot a.png\n");
    EXPECT_EQ(RunBinary(fmt::format("{} --headless --seed 42 --script {} --data-dir {}", Binary,
                                    (folder.path / "shot.txt").string(), data))
                  .exitCode,
              Delvemark::App::ScriptMalformed);
    EXPECT_EQ(RunBinary(fmt::format("{} --headless --seed 42 --script {} --data-dir {}", Binary,
                                    (folder.path / "missing.txt").string(), data))
                  .exitCode,
              Delvemark::App::ScriptMalformed);
}

}  // namespace
