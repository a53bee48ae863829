#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests assert log lines through LogCapture; the console stays quiet unless
    // DELVEMARK_TEST_LOG is set, so failures are not buried in expected errors.
    if (std::getenv("DELVEMARK_TEST_LOG") == nullptr) {
        Engine::Log::SetConsoleEnabled(false);
    }
    return RUN_ALL_TESTS();
}
