/*
 * Feeds argument lists to the command line parser as main would and checks the options it fills
 * in, or the exit code and message it stops with. An empty result means the program should go on
 * with the options, while a value is the exit code to end with. Short cases go through one helper;
 * the table of refused values calls the parser directly so that it can catch the output streams.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace {

using Delvemark::App::AppOptions;

// The list is taken by value, so adding the program name leaves the caller's copy alone. The
// pointers in argv lead into the strings' own buffers, so they are collected only after the
// insert, which moves the strings, and stay valid until the parser returns.
std::optional<int> Parse(std::vector<std::string> arguments, AppOptions& options) {
    arguments.insert(arguments.begin(), "delvemark");
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    return Delvemark::App::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options);
}

TEST(CommandLineTest, ReadsThePlayOptions) {
    AppOptions options;
    ASSERT_EQ(Parse({"--headless", "--frames", "5", "--screenshot", "out.png", "--data-dir",
                     "/tmp/d", "--fixed-delta", "0.02", "--width", "320", "--height", "200"},
                    options),
              std::nullopt);
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.frames, 5);
    EXPECT_EQ(options.screenshotPath, "out.png");
    EXPECT_EQ(options.dataDir, "/tmp/d");
    EXPECT_DOUBLE_EQ(options.fixedDelta, 0.02);
    EXPECT_EQ(options.width, 320);
    EXPECT_EQ(options.height, 200);
}

TEST(CommandLineTest, PlainStartOpensTheWindowOnTheMainMenuUntilThePlayerQuits) {
    AppOptions options;
    ASSERT_EQ(Parse({}, options), std::nullopt);
    EXPECT_FALSE(options.headless);
    EXPECT_EQ(options.frames, 0);
    EXPECT_TRUE(options.screenshotPath.empty());
    // The menu scene, where worlds are made, continued and opened.
    EXPECT_EQ(options.startScene, "");
    // No command means play: the commands, such as "worlds delete" further down, do their work in
    // place of opening the game.
    EXPECT_FALSE(options.command);

    AppOptions menu;
    ASSERT_EQ(Parse({"--scene", "Menu"}, menu), std::nullopt);
    EXPECT_EQ(menu.startScene, "Menu");
    EXPECT_FALSE(menu.command);
}

TEST(CommandLineTest, BadArgumentsStopWithAnErrorCode) {
    const std::vector<std::vector<std::string>> cases = {{"--frames", "0"},
                                                         {"--frames", "many"},
                                                         {"--width", "5"},
                                                         {"--fixed-delta", "2"},
                                                         {"--no-such-option"}};
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments.front());
        // Fresh options for each case, so nothing a refused argument list has already set can
        // reach the next one.
        AppOptions options;
        const std::optional<int> exitCode = Parse(arguments, options);
        ASSERT_TRUE(exitCode.has_value());
        EXPECT_NE(*exitCode, 0);
    }
    AppOptions options;
    // Help ends the program too, but with 0. A caller therefore has to ask whether there is a
    // value, not whether it is nonzero.
    EXPECT_EQ(Parse({"--help"}, options), 0);
}

// Values the parser's own conversions let through (nan, inf, "") or refused
// with "Value 0 not in range 0.000000 to 1797693...": each is refused with a
// sentence that names the option and says what it wants.
TEST(CommandLineTest, RefusedValuesSayWhatTheOptionWants) {
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    // Several values sit just past a limit or a conversion. 4294967296 is 2^32, which would become
    // 0 if it were cut to 32 bits, and 2.5 would become 2 if its fraction were dropped. For the
    // camera, 1e30 is a proper number and fails on the world's bounds, while nan is refused
    // earlier as not being a number at all.
    const Case cases[] = {
        {{"--frames", "0"}, "--frames must be a whole number of at least 1"},
        {{"--frames", "-1"}, "--frames must be a whole number of at least 1"},
        {{"--frames", "2.5"}, "--frames must be a whole number of at least 1"},
        {{"--frames", ""}, "--frames must be a whole number of at least 1"},
        {{"--width", "5"}, "--width must be a whole number from 16 to 16384"},
        {{"--fixed-delta", "nan"}, "--fixed-delta must be a number of seconds from 0.0001 to 1"},
        {{"--world", "-1"}, "--world must be a whole number from 0 to 999"},
        {{"--world", "5000"}, "--world must be a whole number from 0 to 999"},
        {{"--seed", ""}, "--seed must be a whole number from -2147483648 to 2147483647"},
        {{"--seed", "4294967296"}, "--seed must be a whole number from -2147483648 to 2147483647"},
        {{"--headless", "--seed", "1", "--walk", "nan"},
         "--walk must be a number of seconds of at least 0"},
        {{"--headless", "--seed", "1", "--walk", "inf"},
         "--walk must be a number of seconds of at least 0"},
        {{"--headless", "--seed", "1", "--walk", "-5"},
         "--walk must be a number of seconds of at least 0"},
        {{"--headless", "--seed", "1", "--walk", "1", "--walk-speed", "nan"},
         "--walk-speed must be a number of blocks per second from 0 to 1000"},
        {{"--view-distance", "0"}, "--view-distance must be a whole number from 1 to 31"},
        {{"--camera", "1e30", "80", "1e30", "0", "0"},
         "--camera must place the camera inside the world: x and z from -8388608 to 8388608"},
        {{"--camera", "0", "nan", "0", "0", "0"}, "--camera must be five numbers"},
        {{"--data-dir", ""}, "--data-dir must name a folder"},
        {{"worlds", "delete", "abc"},
         "The slot N of worlds delete must be a whole number of at least 0"},
        {{"worlds", "delete", "-1"},
         "The slot N of worlds delete must be a whole number of at least 0"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        SCOPED_TRACE(c.message);
        // As in the helper above, the name goes in before the pointers are taken.
        arguments.insert(arguments.begin(), "delvemark");
        std::vector<char*> argv;
        argv.reserve(arguments.size());
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        AppOptions options;
        std::ostringstream out;
        std::ostringstream err;
        // The two string streams take the place of the usual output, so the wording of the refusal
        // can be checked as well as the code.
        const std::optional<int> exitCode = Delvemark::App::ParseCommandLine(
            static_cast<int>(argv.size()), argv.data(), options, out, err);
        ASSERT_TRUE(exitCode.has_value());
        EXPECT_NE(*exitCode, 0);
        // Searching backwards from position 0 can only match at the very start, so the message has
        // to open the error output. More text may follow it.
        EXPECT_EQ(err.str().rfind(c.message, 0), 0u) << err.str();
        EXPECT_EQ(err.str().find("0.000000"), std::string::npos);
    }
    // In range, the values are taken as they are.
    AppOptions options;
    // -8 and -30 begin with a dash as options do, yet must be read as camera values. All five keep
    // the order in which they were typed.
    ASSERT_EQ(Parse({"--frames", "7", "--camera", "8", "90", "-8", "-30", "45"}, options),
              std::nullopt);
    EXPECT_EQ(options.frames, 7);
    EXPECT_EQ(options.cameraPose, std::vector<float>({8, 90, -8, -30, 45}));
}

}  // namespace
