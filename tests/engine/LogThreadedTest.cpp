/*
 * Logs from several threads at once and checks that one capture, made on the main thread, receives
 * every line.
 */
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Log.h"

namespace {

TEST(LogThreadedTest, LinesFromSeveralThreadsAreAllCaptured) {
    // Keeps 800 lines out of the test output. The setting is shared by the whole process, so it is
    // switched back on below.
    Engine::Log::SetConsoleEnabled(false);
    Engine::LogCapture capture;
    constexpr int Threads = 4;
    constexpr int LinesEach = 200;
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t) {
        // t is captured by value: the loop changes it while the thread may still be running.
        workers.emplace_back([t] {
            for (int i = 0; i < LinesEach; ++i) {
                Engine::Log::Info("worker " + std::to_string(t) + " line " + std::to_string(i));
            }
        });
    }
    // Joining first makes the counts final and ends all use of the log by the workers.
    for (std::thread& worker : workers) {
        worker.join();
    }
    Engine::Log::SetConsoleEnabled(true);
    EXPECT_EQ(capture.Count(Engine::LogLevel::Info), static_cast<size_t>(Threads * LinesEach));
    EXPECT_EQ(capture.CountContaining("worker 3 line "), static_cast<size_t>(LinesEach));
}

}  // namespace
