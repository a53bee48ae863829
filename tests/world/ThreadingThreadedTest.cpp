/*
 * Checks how Threading starts, pauses, stops and reports on real threads, both those of queue
 * workers and single ones started from a callable. A looping body gets a stop token and returns
 * once the pause check refuses, which is how quitting ends the sweeps. A failure in a wrapped body
 * goes into a log queue that Update empties by one line per call, on the calling thread; an
 * unwrapped failure is logged from the failing thread. The last test reads the CPU time that ended
 * threads leave behind.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <stop_token>
#include <thread>

#include "engine/Log.h"
#include "world/FakeWorkQueue.h"
#include "world/QueueWorker.h"
#include "world/Threading.h"
#include "world/WrappedSingleThread.h"

namespace {

using namespace std::chrono_literals;
using BrennixFramework::ManagedThread;
using BrennixFramework::Threading;
using BrennixFramework::ThreadPriority;
using BrennixFramework::WrappedSingleThread;
using Delvemark::QueueWorker;
using TestSupport::ChunkRef;
using TestSupport::FakeWorkQueue;

// A stand-in for the world-expansion thread: sweeps until stopped, pausing
// at the pause check.
void Sweep(Threading& threading, std::stop_token stop, std::atomic<int>& sweeps) {
    // The check comes before the work, so a thread that starts out paused makes no sweep before it
    // is told to end.
    while (threading.SleepOrAbortIfAppInactive(stop)) {
        sweeps++;
        std::this_thread::sleep_for(1ms);
    }
}

TEST(ThreadingThreadedTest, QuitStopsAndJoinsEveryThread) {
    Engine::LogCapture capture;
    Threading threading;
    threading.Start();
    EXPECT_EQ(Threading::Instance, &threading);
    FakeWorkQueue generation(4);
    FakeWorkQueue lighting(4);
    FakeWorkQueue meshes(4);
    QueueWorker<ChunkRef> generationWorker(generation, threading, {.name = "generation"});
    QueueWorker<ChunkRef> lightingWorker(lighting, threading, {.name = "lighting"});
    QueueWorker<ChunkRef> meshWorker(meshes, threading, {.name = "mesh calculation"});
    std::vector<std::shared_ptr<ManagedThread>> threads = {
        generationWorker.Start(), lightingWorker.Start(), meshWorker.Start()};
    std::atomic<int> sweeps{0};
    // The fourth thread runs a plain loop instead of a queue, so quitting has to end both kinds.
    threads.push_back(
        threading.StartSingleThread([&](std::stop_token stop) { Sweep(threading, stop, sweeps); },
                                    ThreadPriority::Normal, true, "expansion"));
    generation.Add(1, 0);
    EXPECT_EQ(threading.StartedThreadCount(), 4u);

    threading.OnApplicationQuit();

    // The test holds its own shared pointers, so it can still question the threads after Threading
    // has stopped counting them.
    for (const auto& thread : threads) {
        EXPECT_TRUE(thread->HasEnded()) << thread->Name();
    }
    EXPECT_EQ(threading.StartedThreadCount(), 0u);
    EXPECT_FALSE(threading.appRunning.load());
    EXPECT_FALSE(threading.combinedActive.load());
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Info, "Abort running Threads: 4"));
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Info, "Application quitting"));
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Info, "Killed Threads: 0"));
    EXPECT_FALSE(capture.Contains("did not stop within"));
}

TEST(ThreadingThreadedTest, PausedSweepStopsAtQuit) {
    Threading threading;
    threading.OnApplicationPause(true);
    std::atomic<int> sweeps{0};
    auto thread =
        threading.StartSingleThread([&](std::stop_token stop) { Sweep(threading, stop, sweeps); },
                                    ThreadPriority::Normal, true);
    // Normally long enough for the thread to be waiting in the pause check, so that quitting has
    // to get it out of there.
    std::this_thread::sleep_for(30ms);
    threading.OnApplicationQuit();
    EXPECT_TRUE(thread->HasEnded());
    // Leaving the pause through a quit does not let one last sweep through.
    EXPECT_EQ(sweeps.load(), 0);
}

TEST(ThreadingThreadedTest, WrappedFailureReachesTheLogOnceOnTheMainThread) {
    Engine::LogCapture capture;
    Threading threading;
    // The `true` asks for the wrapper, which turns the exception into a queued line.
    auto thread = threading.StartSingleThread(
        [](std::stop_token) { throw std::runtime_error("sweep failed"); }, ThreadPriority::Normal,
        true);
    // The body has to be over before the queue is counted, or its line might not be there yet.
    ASSERT_TRUE(thread->WaitForEnd(20s));
    EXPECT_EQ(threading.QueuedLogCount(), 1u);
    EXPECT_EQ(capture.Count(Engine::LogLevel::Error), 0u);  // not before the frame
    // Two frames for one line: the second shows that the line has left the queue and is not logged
    // again.
    threading.Update();
    threading.Update();
    EXPECT_EQ(capture.Count(Engine::LogLevel::Error), 1u);
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error, "sweep failed\n"));
    EXPECT_EQ(threading.QueuedLogCount(), 0u);
}

TEST(ThreadingThreadedTest, QueuedLinesLeaveOnePerFrame) {
    Engine::LogCapture capture;
    Threading threading;
    {
        // The writers join at the end of this block, so three lines are waiting before the first
        // frame. Their order is not fixed, which is why the loop below counts errors and does not
        // look at the text.
        std::vector<std::jthread> writers;
        writers.reserve(3);
        for (int i = 0; i < 3; i++) {
            writers.emplace_back(
                [&threading, i] { threading.QueueLog("line " + std::to_string(i)); });
        }
    }
    for (size_t frame = 1; frame <= 3; frame++) {
        threading.Update();
        EXPECT_EQ(capture.Count(Engine::LogLevel::Error), frame);
    }
    // A fourth frame finds the queue empty and adds nothing.
    threading.Update();
    EXPECT_EQ(capture.Count(Engine::LogLevel::Error), 3u);
}

TEST(ThreadingThreadedTest, ParameterBodyAndUnwrappedFailure) {
    Engine::LogCapture capture;
    Threading threading;
    std::atomic<int> received{0};
    // Naming the type picks the kind of body that takes an argument besides the stop token.
    WrappedSingleThread withParameter(threading, WrappedSingleThread::TargetMethodParameter(
                                                     [&](std::stop_token, std::any argument) {
                                                         // any_cast wants the exact type: std::any(7) holds
                                                         // an int, and another type would throw here before
                                                         // `received` is set.
                                                         received = std::any_cast<int>(argument);
                                                         throw std::logic_error("bad argument");
                                                     }));
    // A bare jthread, which passes its own stop token as the first argument. An exception leaving
    // its function would end the process, so the wrapper has to catch it inside.
    std::jthread thread([&](std::stop_token stop) {
        withParameter.StartSafeThreadWithParameter(stop, std::any(7));
    });
    thread.join();
    EXPECT_EQ(received.load(), 7);
    EXPECT_EQ(threading.QueuedLogCount(), 1u);

    // Without the wrapper the failure is logged from the thread itself, and
    // the process goes on.
    auto unwrapped = threading.StartSingleThread(
        [](std::stop_token) { throw std::runtime_error("worker broke"); }, ThreadPriority::Normal,
        false, "lighting");
    ASSERT_TRUE(unwrapped->WaitForEnd(20s));
    // Joined before the log is read, so whatever the thread writes on its way out has been
    // written.
    unwrapped->Join();
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error,
                                 "Thread lighting ended by a failure: worker broke"));
}

TEST(ThreadingThreadedTest, ResetStopsTheQueueWorkersOnly) {
    Threading threading;
    FakeWorkQueue queue(4);
    QueueWorker<ChunkRef> worker(queue, threading, {});
    auto workerThread = worker.Start();
    std::atomic<int> sweeps{0};
    auto sweep =
        threading.StartSingleThread([&](std::stop_token stop) { Sweep(threading, stop, sweeps); },
                                    ThreadPriority::Normal, true);
    // Stops one thread by its handle; the sweep runs under the same Threading but has a stop token
    // of its own.
    threading.StopThread(workerThread);
    EXPECT_TRUE(workerThread->HasEnded());
    EXPECT_FALSE(sweep->HasEnded());
    // Two threads were started, and the stopped one no longer counts.
    EXPECT_EQ(threading.StartedThreadCount(), 1u);
    // The destructor stops what is left: no thread outlives its world.
}

}  // namespace

// The CPU time of each thread adds up by name, and a thread that has ended
// keeps what it used.
TEST(ThreadingThreadedTest, ThreadsReportTheirCpuTimeByNameAlsoAfterTheyEnd) {
    Threading threading;
    const auto busy = [](std::stop_token) {
        const auto start = std::chrono::steady_clock::now();
        // Volatile keeps the compiler from removing the loop, whose result nobody reads.
        volatile uint64_t sum = 0;
        // Bounded by elapsed time, not CPU time: on a loaded machine the thread may get much less
        // than 30 ms of work done, so the test asks merely for more than zero.
        while (std::chrono::steady_clock::now() - start < 30ms) {
            sum = sum + 1;
        }
    };
    auto first = threading.StartSingleThread(busy, ThreadPriority::Normal, false, "busy");
    auto second = threading.StartSingleThread(busy, ThreadPriority::Normal, false, "busy");
    auto idle =
        threading.StartSingleThread([](std::stop_token) {}, ThreadPriority::Normal, false, "idle");
    // Joined before the times are read, because the exact comparison below needs a value that has
    // stopped growing.
    first->Join();
    second->Join();
    idle->Join();
    const double used = first->CpuSeconds();
    EXPECT_GT(used, 0.0);
    EXPECT_EQ(first->CpuSeconds(), used) << "an ended thread's time no longer moves";
    const auto byName = threading.CpuSecondsByName();
    // Three threads but two entries, since the two named busy share one.
    ASSERT_EQ(byName.size(), 2u);
    EXPECT_EQ(byName[0].first, "busy");
    EXPECT_DOUBLE_EQ(byName[0].second, first->CpuSeconds() + second->CpuSeconds());
    EXPECT_EQ(byName[1].first, "idle");
    EXPECT_LT(byName[1].second, used);
}
