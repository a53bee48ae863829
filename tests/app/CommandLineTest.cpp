#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace {

using Delvemark::App::AppOptions;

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

TEST(CommandLineTest, PlainStartOpensTheWindowOnAWorldUntilThePlayerQuits) {
    AppOptions options;
    ASSERT_EQ(Parse({}, options), std::nullopt);
    EXPECT_FALSE(options.headless);
    EXPECT_EQ(options.frames, 0);
    EXPECT_TRUE(options.screenshotPath.empty());
    // Straight into a world: the last one played, or a new one.
    EXPECT_EQ(options.startScene, "Game");
    EXPECT_TRUE(options.command);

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
        AppOptions options;
        const std::optional<int> exitCode = Parse(arguments, options);
        ASSERT_TRUE(exitCode.has_value());
        EXPECT_NE(*exitCode, 0);
    }
    AppOptions options;
    EXPECT_EQ(Parse({"--help"}, options), 0);
}

}  // namespace
