/*
 * Runs the game headless on one long script and checks the JSON steps that its marked lines
 * printed. The output is parsed into a map from script line number to step, while a second map
 * turns a mark's name into that number, so each expectation asks for a step by name. The script is
 * one chain: crafts use up what earlier steps gathered, so a shortfall early on also breaks later
 * checks.
 */
#include <fstream>
#include <map>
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

// From the first day on seed 42: a trunk of the oak beside the spawn is cut
// by hand, made into planks, sticks and a bench; the bench is placed and
// used for a stone pickaxe from stone dug by hand down a few steps; the
// pickaxe digs the stone for a furnace, which is placed, lit with planks
// and smelts stone into tiles. Lines marked "# name" are looked up by name.
constexpr const char* Script = R"(wait 2
teleport 190 91.6 192
wait 1
look 20 90
dig 3.5
look 45 90
dig 3.5
look -30 90
dig 3.5
wait 0.5
inventory           # wood
craft
grid 4 OakWood
take
take
take
inventory           # planks
grid clear
grid 4 WoodenSteps
grid 7 WoodenSteps
take                # sticks
grid clear
grid 4 WoodenSteps
grid 5 WoodenSteps
grid 7 WoodenSteps
grid 8 WoodenSteps
take                # bench
quickbar 1 CraftingBench
select 1
look 60 0
place
wait 0.5
report              # bench placed
place
wait 0.3
grid clear          # bench used
look 60 270
dig 1.5
teleport 189 90.6 192
wait 0.5
look 60 270
dig 2
teleport 188 89.6 192
wait 0.5
look 60 270
dig 4
teleport 187 88.6 192
wait 0.5
look 60 270
dig 4
teleport 186 87.6 192
wait 0.5
look 60 270
dig 4
inventory           # stone by hand
grid 0 Stone
grid 1 Stone
grid 2 Stone
grid 4 OakStick
grid 7 OakStick
take                # pickaxe
quickbar 2 StonePickaxe
select 2
report              # pickaxe held
look 60 90
dig 1.6
look 60 0
dig 1.6
look 60 180
dig 1.6
look 20 0
dig 1.6
look 20 180
dig 1.6
look 60 270
dig 1.6
teleport 185 86.6 192
wait 0.5
look 60 0
dig 1.6
look 60 180
dig 1.6
look 60 270
dig 1.6
look 20 0
dig 1.6
wait 0.5
inventory           # stone by pickaxe
teleport 190 91.6 192
wait 1
look 45 0
place
wait 0.3
grid 0 Stone
grid 1 Stone
grid 2 Stone
grid 3 Stone
grid 5 Stone
grid 6 Stone
grid 7 Stone
grid 8 Stone
take                # furnace
quickbar 3 Furnace
select 3
look 60 180
place
wait 0.5
report              # furnace placed
place
wait 0.3
furnace put input Stone
furnace put fuel WoodenSteps
report              # furnace lit
wait 10.2
furnace             # smelted
furnace take output
inventory           # tiles
quit
)";

std::map<std::string, int> MarkedLines() {
    std::map<std::string, int> marked;
    std::istringstream lines(Script);
    std::string line;
    for (int number = 1; std::getline(lines, line); number++) {
        // The name runs to the end of the line, so a trailing space would become part of it. Names
        // must differ: a repeated one keeps just its last line.
        if (const size_t mark = line.find("# "); mark != std::string::npos) {
            marked[line.substr(mark + 2)] = number;
        }
    }
    return marked;
}

// How many of an item the stacks of an inventory step hold, by place.
int Held(const nlohmann::json& step, const std::string& item, const std::string& place = "") {
    int total = 0;
    for (const nlohmann::json& stack : step["stacks"]) {
        // An empty place counts the stacks wherever they lie.
        if (stack["item"] == item && (place.empty() || stack["place"] == place)) {
            total += stack["count"].get<int>();
        }
    }
    return total;
}

TEST(ItemsPlayBinaryTest, FromATreeToAFurnaceEveryStepShowsInTheInventory) {
    TestSupport::TempFolder folder;
    // The temporary stream closes at the end of this statement, so the script is fully on disk
    // before the game starts.
    std::ofstream(folder.path / "play.txt") << Script;
    const TestSupport::CommandOutput output = TestSupport::RunCapturingOutput(
        fmt::format("{} --headless --seed 42 --view-distance 4 --script {} --json --data-dir {}",
                    TestSupport::GameBinary, (folder.path / "play.txt").string(),
                    (folder.path / "data").string()));
    ASSERT_EQ(output.exitCode, 0) << output.text;
    std::map<int, nlohmann::json> byLine;
    std::istringstream lines(output.text);
    std::string line;
    while (std::getline(lines, line)) {
        const nlohmann::json step = nlohmann::json::parse(line, nullptr, false);
        // Every line of the output has to be JSON; a stray message stops the test here.
        ASSERT_FALSE(step.is_discarded()) << line;
        byLine[step["line"].get<int>()] = step;
    }
    const std::map<std::string, int> marked = MarkedLines();
    // A misspelt name throws from at(). A marked line that printed no step yields a null value,
    // inserted by the map's operator[], which is why byLine is not const.
    const auto at = [&](const std::string& name) -> const nlohmann::json& {
        return byLine[marked.at(name)];
    };

    EXPECT_EQ(Held(at("wood"), "OakWood"), 3) << at("wood").dump();
    // Three takes turned the three logs into twelve planks, four from each.
    EXPECT_EQ(Held(at("planks"), "WoodenSteps"), 12) << at("planks").dump();
    EXPECT_EQ(at("sticks")["made"]["item"], "OakStick") << at("sticks").dump();
    EXPECT_EQ(at("sticks")["made"]["count"], 4);
    EXPECT_EQ(at("bench")["made"]["item"], "CraftingBench") << at("bench").dump();
    EXPECT_EQ(at("bench placed")["lookingAt"]["block"], "CraftingBench")
        << at("bench placed").dump();
    // Using the bench opened the full grid, which the pickaxe needs.
    EXPECT_EQ(at("bench used")["fullGrid"], true);
    // Three stones are what the pickaxe's top row takes.
    EXPECT_GE(Held(at("stone by hand"), "Stone"), 3) << at("stone by hand").dump();
    EXPECT_EQ(at("pickaxe")["made"]["item"], "StonePickaxe") << at("pickaxe").dump();
    EXPECT_EQ(at("pickaxe held")["heldTool"], "Pickaxe");
    // Eight stones go into the furnace's ring and one is left to smelt, hence nine. Stone outside
    // "Main" is not counted.
    EXPECT_GE(Held(at("stone by pickaxe"), "Stone", "Main"), 9) << at("stone by pickaxe").dump();
    EXPECT_EQ(at("furnace")["made"]["item"], "Furnace") << at("furnace").dump();
    EXPECT_EQ(at("furnace placed")["lookingAt"]["block"], "Furnace");
    EXPECT_EQ(at("furnace lit")["lookingAt"]["block"], "FurnaceLit");
    // After 10.2 seconds one tile is done and the furnace is still at work.
    EXPECT_EQ(at("smelted")["smelting"], true) << at("smelted").dump();
    EXPECT_EQ(at("smelted")["output"]["item"], "StoneTiles");
    EXPECT_EQ(at("smelted")["output"]["count"], 1);
    EXPECT_EQ(Held(at("tiles"), "StoneTiles"), 1) << at("tiles").dump();
    EXPECT_EQ(Held(at("tiles"), "StonePickaxe", "QuickBar"), 1);
}

}  // namespace
