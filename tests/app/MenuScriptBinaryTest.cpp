/*
 * Runs the built game as a separate process, with no window, and steers it by a play script
 * written into a temporary folder. The script's "report" steps print the game's state as JSON
 * lines on the output, which are parsed and checked in order. What the output does not tell is
 * read from the log and from the data folder the process leaves behind. The game has ended before
 * the checks begin, so a report's place in the list is the one link between a check and its step
 * in the script.
 */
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

// A player's first session, from a fresh data folder, through the menus
// alone: a new world named "Castle" with the seed 4242, into it, Escape to
// pause, back to the menu, the world list shows the world by name and seed,
// delete it after confirming, and the list shows the slot empty again.
TEST(MenuScriptBinaryTest, ANewWorldIsPlayedLeftListedAndDeletedThroughTheMenus) {
    TestSupport::TempFolder folder;
    // Only the path is made here. The folder itself is left to the game, as on a first start.
    const std::filesystem::path data = folder.path / "data";
    // The stream is a temporary, closed at the end of this statement, so the whole script is on
    // disk before the game starts. "Castle" is typed without a click on a field first, while the
    // seed's field has to be clicked.
    std::ofstream(folder.path / "menu.txt") << "report\n"
                                               "click MainMenu/Panel/NewWorld\n"
                                               "type Castle\n"
                                               "click NewWorld/Panel/Seed\n"
                                               "type 4242\n"
                                               "report\n"
                                               "click NewWorld/Panel/Buttons/Create\n"
                                               "await world\n"
                                               "report\n"
                                               "key Escape\n"
                                               "report\n"
                                               "click Options/Main/ReturnToMenu\n"
                                               "await menu\n"
                                               "click Panel/Worlds   # a path's end will do\n"
                                               "report\n"
                                               "click Slot0/Delete\n"
                                               "report\n"
                                               "click ConfirmPopUp/Panel/Buttons/Confirm\n"
                                               "report\n"
                                               "quit\n";
    // The small view distance leaves less world to load before "await world" is met.
    const TestSupport::CommandOutput output = TestSupport::RunCapturingOutput(
        fmt::format("{} --headless --view-distance 2 --json --script {} --data-dir {}",
                    TestSupport::GameBinary, (folder.path / "menu.txt").string(), data.string()));
    // The log goes into the message because a script that stops early gives its reason there.
    ASSERT_EQ(output.exitCode, 0) << output.text << TestSupport::ReadLog(data);
    const std::vector<nlohmann::json> reports = TestSupport::JsonLines(output.text);
    // One for each "report" in the script, in the same order. The indices below rest on this
    // count.
    ASSERT_EQ(reports.size(), 7u) << output.text;
    for (const nlohmann::json& report : reports) {
        // A line that did not parse is a discarded value, which must be caught before it is
        // indexed by key.
        ASSERT_FALSE(report.is_discarded()) << output.text;
    }
    EXPECT_EQ(reports[0]["screen"], "menu");
    EXPECT_EQ(reports[0]["worlds"], nlohmann::json::array());
    EXPECT_EQ(reports[1]["screen"], "newworld");
    EXPECT_EQ(reports[2]["screen"], "none") << "in the world, playing";
    EXPECT_TRUE(reports[2].contains("position"));
    EXPECT_EQ(reports[3]["screen"], "options");

    // The fifth report, taken after the return to the menu and the click on Worlds.
    const nlohmann::json& listed = reports[4]["worlds"];
    EXPECT_EQ(reports[4]["screen"], "worlds");
    // Indexing a const JSON array is unchecked, so an empty list has to stop the test here. More
    // slots than one are fine.
    ASSERT_GE(listed.size(), 1u);
    EXPECT_EQ(listed[0]["slot"], 0);
    EXPECT_EQ(listed[0]["empty"], false);
    EXPECT_EQ(listed[0]["name"], "Castle");
    EXPECT_EQ(listed[0]["seed"], "Seed 4242");
    // Only the label is compared, since the time after it differs from run to run.
    EXPECT_NE(listed[0]["lastPlayed"].get<std::string>().find("Last played"), std::string::npos);

    EXPECT_EQ(reports[5]["screen"], "confirm");
    EXPECT_EQ(reports[5]["worlds"][0]["empty"], false) << "nothing goes before the confirmation";
    EXPECT_EQ(reports[6]["screen"], "worlds");
    EXPECT_EQ(reports[6]["worlds"][0]["empty"], true);
    // The list could show an empty slot while the files remain, so the disk is checked too.
    EXPECT_FALSE(std::filesystem::exists(data / "Worlds" / "world0"));
    const std::string log = TestSupport::ReadLog(data);
    // Shows that the typed seed reached the world as a number, and on the next line that leaving
    // for the menu saved it.
    EXPECT_NE(log.find("Opened world 0 with seed 4242"), std::string::npos);
    EXPECT_NE(log.find("Saved world 0"), std::string::npos);
}

// A step the screen cannot do ends the script with its line and reason.
TEST(MenuScriptBinaryTest, AnElementThatIsNotThereEndsTheScript) {
    TestSupport::TempFolder folder;
    std::ofstream(folder.path / "bad.txt") << "click MainMenu/Panel/NoSuchButton\nreport\n";
    const TestSupport::CommandOutput output = TestSupport::RunCapturingOutput(
        fmt::format("{} --headless --json --script {} --data-dir {}", TestSupport::GameBinary,
                    (folder.path / "bad.txt").string(), (folder.path / "data").string()));
    // A failed step has an exit code of its own, so a caller can tell it from the 0 of a script
    // that ran through.
    EXPECT_EQ(output.exitCode, 13);
    // The message quotes the path as the script wrote it, and lines count from 1.
    EXPECT_NE(TestSupport::ReadLog(folder.path / "data")
                  .find("Play script line 1: there is no element \"MainMenu/Panel/NoSuchButton\""),
              std::string::npos);
}

}  // namespace
