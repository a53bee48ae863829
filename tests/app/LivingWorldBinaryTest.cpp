/*
 * Plays one script in the headless game and checks the five JSON reports it prints, in the order
 * the script asks for them. Reports are picked by position, so adding or moving a "report" line in
 * the script means renumbering the checks below it. The last two are read as a pair: the same
 * water, looked at again two seconds later, shows whether it still spreads.
 */
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/GameBinary.h"
#include "support/RunCommand.h"
#include "support/TempFolder.h"

namespace {

// Keeps the lines that parse as JSON, in their order, and drops the others, so plain messages
// between reports do no harm. A line that is just a number would parse too and shift the
// positions.
std::vector<nlohmann::json> ParsedReports(const std::string& text) {
    std::vector<nlohmann::json> reports;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        nlohmann::json report = nlohmann::json::parse(line, nullptr, false);
        if (!report.is_discarded()) {
            reports.push_back(std::move(report));
        }
    }
    return reports;
}

// On the generated world of seed 42: the player turns to a creature of the
// herd beside the spawn and hits it with a left click, eats a steak, and on the grass a little way
// off places a torch at night and pours a bucket of water that spreads two rings and stops.
TEST(LivingWorldBinaryTest, OnSeed42AHitAnimalFleesATorchLightsTheNightAndWaterSpreadsAndStops) {
    TestSupport::TempFolder folder;
    // The order of the gives matters: bucket, torch and steak are expected in quick bar slots 1, 2
    // and 3, which the later selects rely on.
    std::ofstream(folder.path / "living.txt") << "give BucketOfWater 1\n"
                                                 "give Torch 1\n"
                                                 "give Steak 2\n"
                                                 "teleport 198 100 189\n"
                                                 "wait 0.5\n"
                                                 "face animal\n"
                                                 "attack          # a left click on it\n"
                                                 "wait 0.5\n"
                                                 "report          # the hit creature\n"
                                                 "select 3\n"
                                                 "eat\n"
                                                 "report          # fed and strong\n"
                                                 "teleport 208 100 208\n"
                                                 "wait 6\n"
                                                 "night\n"
                                                 "select 2\n"
                                                 "look 60 180\n"
                                                 "place\n"
                                                 "wait 0.5\n"
                                                 "report          # beside the torch\n"
                                                 "select 1\n"
                                                 "look 60 0\n"
                                                 "place\n"
                                                 "wait 3\n"
                                                 "report          # the flood\n"
                                                 "wait 2\n"
                                                 "report          # no further\n"
                                                 "quit\n";
    const TestSupport::CommandOutput output = TestSupport::RunCapturingOutput(
        fmt::format("{} --headless --seed 42 --view-distance 4 --script {} --json --data-dir {}",
                    TestSupport::GameBinary, (folder.path / "living.txt").string(),
                    (folder.path / "data").string()));
    ASSERT_EQ(output.exitCode, 0) << output.text;
    const std::vector<nlohmann::json> reports = ParsedReports(output.text);
    // One for each "report" in the script; the fixed indices below need all five to exist.
    ASSERT_EQ(reports.size(), 5u) << output.text;

    const nlohmann::json& hit = reports[0];
    bool fleeing = false;
    for (const nlohmann::json& animal : hit["animals"]) {
        // Both signs must be on the same animal: one that is under attack but unhurt, or hurt but
        // calm, does not count. An empty list leaves this false.
        fleeing = fleeing || (animal["state"] == "UnderAttack" && animal["health"] < 10.0);
    }
    EXPECT_TRUE(fleeing) << hit["animals"].dump();

    const nlohmann::json& fed = reports[1];
    ASSERT_EQ(fed["buffs"].size(), 1u) << fed.dump();
    EXPECT_EQ(fed["buffs"][0]["group"], "StrengthBuffs");
    // Two steaks were given and one eaten. The script counts slots from 1 and the JSON array from
    // 0, so "select 3" is index 2.
    EXPECT_EQ(fed["quickBar"][2]["count"], 1);

    const nlohmann::json& torch = reports[2]["light"];
    EXPECT_EQ(torch["day"], false) << torch.dump();
    EXPECT_GT(torch["scene"].get<double>(), 0.3) << torch.dump();

    const nlohmann::json& flood = reports[3];
    const nlohmann::json& later = reports[4];
    // A source and its eight neighbours make nine cells, so on flat ground a higher count needs a
    // second ring. Without this check, water that never flowed would pass the comparison below
    // with 0 equal to 0.
    ASSERT_GT(flood["flowingWater"].get<int>(), 9) << flood.dump();
    EXPECT_EQ(later["flowingWater"], flood["flowingWater"]) << "the water stopped";
    bool source = false;
    for (const nlohmann::json& cell : flood["water"]) {
        const double height = cell["height"];
        source = source || height == 1.0;
        // The first ring stands at two thirds and the second at 0.001; a cell at one third, say,
        // fails. The tolerance is needed because 0.666667 is itself about 3.3e-7 away from two
        // thirds.
        const bool ring = std::abs(height - 0.666667) < 1e-6 || std::abs(height - 0.001) < 1e-6;
        EXPECT_TRUE(height == 1.0 || ring) << cell.dump();
    }
    // Also catches an empty water list, for which the loop checks nothing.
    EXPECT_TRUE(source) << flood["water"].dump();
}

}  // namespace
