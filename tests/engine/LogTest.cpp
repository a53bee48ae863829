#include <gtest/gtest.h>

#include "engine/Log.h"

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

}  // namespace
