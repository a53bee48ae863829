#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "engine/Log.h"
#include "support/TempFolder.h"

namespace {

TEST(LogTest, CapturesSeeEveryLineWithItsLevelAndNest) {
    Engine::LogCapture outer;
    Engine::Log::Info("Loaded scene Menu");
    {
        Engine::LogCapture inner;
        Engine::Log::Warning("Resource x was not found");
        Engine::Log::Error("Failed to save y");
        EXPECT_EQ(inner.Lines().size(), 2u);
        EXPECT_TRUE(inner.Contains(Engine::LogLevel::Error, "Failed to save y"));
        EXPECT_FALSE(inner.Contains("Loaded scene"));
    }
    EXPECT_EQ(outer.Count(Engine::LogLevel::Info), 1u);
    EXPECT_EQ(outer.Count(Engine::LogLevel::Warning), 1u);
    EXPECT_EQ(outer.Count(Engine::LogLevel::Error), 1u);
    EXPECT_FALSE(outer.Contains(Engine::LogLevel::Info, "Failed"));
    outer.Clear();
    EXPECT_TRUE(outer.Lines().empty());
}

// Runs in a child: logs well past a file size limit of 4 KiB.
[[noreturn]] void LogBeyondTheFileSizeLimit(const std::string& path) {
    std::signal(SIGXFSZ, SIG_IGN);
    Engine::Log::SetConsoleEnabled(false);
    if (!Engine::Log::OpenFile(path)) {
        std::_Exit(2);
    }
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    Engine::LogCapture capture;
    for (int i = 0; i < 200; i++) {
        Engine::Log::Info("A line long enough to fill the log file in a few dozen lines");
    }
    std::_Exit(capture.Contains("The log file cannot be written any more") ? 0 : 1);
}

// A log file that can no longer grow (ulimit -f, a full disk) stops being
// written; the game goes on.
TEST(LogTest, ALogFileThatCannotBeWrittenDoesNotEndTheGame) {
    TestSupport::TempFolder folder;
    EXPECT_EXIT(LogBeyondTheFileSizeLimit((folder.path / "delvemark.log").string()),
                ::testing::ExitedWithCode(0), "");
}

}  // namespace
