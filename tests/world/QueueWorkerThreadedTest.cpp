/*
 * Runs a QueueWorker on a real thread and checks how it rests, wakes, pauses and stops. A test
 * sets the work callback before Start, then usually waits until the worker's counters or the
 * queue's record reach a value, and ends with Stop. In between, the test thread and the worker
 * share the queue and whatever the callback captures, so captured state is atomic. Upper limits on
 * wake-ups are scaled by the measured length of the window, while a pause is checked after a fixed
 * sleep.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "world/FakeWorkQueue.h"
#include "world/QueueWorker.h"
#include "world/Threading.h"
#include "world/Waiting.h"

namespace {

using namespace std::chrono_literals;
using BrennixFramework::Threading;
using BrennixFramework::ThreadPriority;
using Delvemark::QueueWorker;
using TestSupport::ChunkRef;
using TestSupport::CountingWindow;
using TestSupport::FakeWorkQueue;
using TestSupport::Visit;
using TestSupport::WaitUntil;

struct RunningWorker {
    explicit RunningWorker(int priorities) : queue(priorities) {}
    void Start() { thread = worker.Start(); }
    // Returns after the thread has ended, so the counters read afterwards are final.
    void Stop() { threading.StopThread(thread); }

    Threading threading;
    FakeWorkQueue queue;
    QueueWorker<ChunkRef> worker{queue, threading, {}};
    std::shared_ptr<BrennixFramework::ManagedThread> thread;
};

// Counted, not timed: a worker that spins would make thousands of passes in
// the half second, a resting one about ten.
TEST(QueueWorkerThreadedTest, IdleWorkerMakesFewPasses) {
    RunningWorker running(8);
    // Opened before the start, so no pass falls outside the measured time.
    CountingWindow window(500ms);
    running.Start();
    ASSERT_TRUE(WaitUntil([&] { return running.worker.Counters().idlePolls >= 1; }));
    window.SleepOut();
    running.Stop();
    // Closed after Stop, because the worker can go on making passes until its thread has ended.
    window.Close();
    const auto counters = running.worker.Counters();
    // 25 wake-ups for the planned half second, or 50 if the window really lasted a whole one.
    EXPECT_LE(counters.passes + counters.idlePolls, window.Scaled(25));
    EXPECT_GE(counters.idlePolls, 1u);
}

TEST(QueueWorkerThreadedTest, WorkerWithOnlyWaitingChunksBacksOff) {
    RunningWorker running(8);
    // Chunks at the rim wait for neighbours that never come.
    running.queue.work = [](const ChunkRef&, int) { return false; };
    running.queue.Add(1, 7);
    running.queue.Add(2, 3);
    CountingWindow window(500ms);
    running.Start();
    ASSERT_TRUE(WaitUntil([&] {
        const auto counters = running.worker.Counters();
        return counters.itemsProcessed >= 2 && counters.backoffs >= 1;
    }));
    window.SleepOut();
    running.Stop();
    window.Close();
    const auto counters = running.worker.Counters();
    EXPECT_GE(counters.itemsProcessed, 2u);
    EXPECT_LE(counters.itemsProcessed, window.Scaled(60));
    EXPECT_GE(counters.backoffs, 1u);
}

TEST(QueueWorkerThreadedTest, BackedOffWorkerWakesForNewWork) {
    RunningWorker running(4);
    // Chunk 1 is refused at each try, so itemsDone can reach 1 through chunk 2 alone.
    running.queue.work = [](const ChunkRef& chunk, int) { return chunk->id != 1; };
    running.queue.Add(1, 3);
    running.Start();
    ASSERT_TRUE(WaitUntil([&] { return running.worker.Counters().backoffs >= 3; }));
    running.queue.Add(2, 0);
    // The chunk goes in before the notice, so that a woken worker finds it.
    running.worker.NotifyWorkAdded();
    ASSERT_TRUE(WaitUntil([&] { return running.worker.Counters().itemsDone == 1; }));
    running.Stop();
}

TEST(QueueWorkerThreadedTest, NoWorkStartsWhilePausedAndWorkGoesOnAfter) {
    RunningWorker running(4);
    // Paused before the start, so there is no moment in which the worker could take a chunk.
    running.threading.OnApplicationPause(true);
    for (int i = 0; i < 5; i++) {
        running.queue.Add(i, 1);
    }
    running.Start();
    // Nothing is supposed to happen, so there is no event to wait for and a fixed sleep has to do.
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(running.queue.ProcessedCount(), 0u);
    running.threading.OnApplicationPause(false);
    ASSERT_TRUE(WaitUntil([&] { return running.queue.ProcessedCount() == 5; }));
    running.Stop();
}

TEST(QueueWorkerThreadedTest, UnfocusedApplicationAlsoHoldsWork) {
    RunningWorker running(4);
    running.threading.OnApplicationFocus(false);
    running.queue.Add(1, 0);
    running.Start();
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(running.queue.ProcessedCount(), 0u);
    running.threading.OnApplicationFocus(true);
    ASSERT_TRUE(WaitUntil([&] { return running.queue.ProcessedCount() == 1; }));
    running.Stop();
}

TEST(QueueWorkerThreadedTest, StopWhilePausedEndsWithoutWork) {
    RunningWorker running(4);
    running.threading.OnApplicationPause(true);
    running.queue.Add(1, 0);
    running.Start();
    std::this_thread::sleep_for(50ms);
    running.Stop();
    EXPECT_TRUE(running.thread->HasEnded());
    EXPECT_EQ(running.queue.ProcessedCount(), 0u);
}

TEST(QueueWorkerThreadedTest, StopDuringWorkLetsTheItemFinishAndLeavesTheRest) {
    RunningWorker running(4);
    std::atomic<bool> started{false};
    std::atomic<bool> release{false};
    running.queue.work = [&](const ChunkRef&, int) {
        started = true;
        // Keeps the first item in hand until the stop request has been made, so the request surely
        // falls in the middle of the work.
        while (!release.load()) {
            std::this_thread::sleep_for(1ms);
        }
        return true;
    };
    running.queue.Add(1, 0);
    running.queue.Add(2, 0);
    running.Start();
    ASSERT_TRUE(WaitUntil([&] { return started.load(); }));
    // The order matters: Stop waits for the thread, which cannot finish its item while `release`
    // is false. So the stop is requested first, then the item is let go, then the thread is
    // awaited.
    running.thread->RequestStop();
    release = true;
    running.Stop();
    EXPECT_EQ(running.queue.Processed(), (std::vector<Visit>{{1, 0}}));
}

TEST(QueueWorkerThreadedTest, StopWhileIdleOrBackingOffEnds) {
    for (bool stuck : {false, true}) {
        RunningWorker running(4);
        if (stuck) {
            running.queue.work = [](const ChunkRef&, int) { return false; };
            running.queue.Add(1, 3);
        }
        running.Start();
        ASSERT_TRUE(WaitUntil([&] {
            const auto counters = running.worker.Counters();
            // The two kinds of rest have separate counters: an empty queue raises idlePolls, one
            // with nothing but unready chunks raises backoffs.
            return stuck ? counters.backoffs >= 2 : counters.idlePolls >= 2;
        }));
        running.thread->RequestStop();
        // No notice and no new work follows, so the stop request alone has to end the rest.
        EXPECT_TRUE(running.thread->WaitForEnd(20s)) << stuck;
        running.Stop();
    }
}

// Three producers append while the worker drains; some chunks are not ready
// the first time. Every chunk ends up done exactly once.
TEST(QueueWorkerThreadedTest, ProducersAndWorkerLoseNoChunk) {
    constexpr int producers = 3;
    constexpr int perProducer = 1500;
    RunningWorker running(6);
    // One slot per id, created at full size because atomics cannot be moved.
    std::vector<std::atomic<int>> doneCount(producers * perProducer);
    running.queue.work = [&](const ChunkRef& chunk, int) {
        // fetch_add returns the old value: chunk 7 gets 0 on its first visit and is refused, then
        // 1 on the second and passes. For ids not divisible by 7 the && leaves the counter
        // untouched.
        if (chunk->id % 7 == 0 && chunk->failures.fetch_add(1) == 0) {
            return false;  // not ready the first time
        }
        doneCount[static_cast<size_t>(chunk->id)].fetch_add(1);
        return true;
    };
    running.Start();
    {
        // The threads join at the end of this block, so adding is over before the wait below
        // begins.
        std::vector<std::jthread> threads;
        for (int p = 0; p < producers; p++) {
            threads.emplace_back([&running, p] {
                for (int i = 0; i < perProducer; i++) {
                    // Producers get separate ranges of ids: producer 2 at i = 10 adds chunk 3010,
                    // at priority 3010 % 6 = 4.
                    const int id = p * perProducer + i;
                    running.queue.Add(id, id % 6);
                    running.worker.NotifyWorkAdded();
                }
            });
        }
    }
    // The total alone could hide a lost chunk behind one done twice, so the loop below checks the
    // ids one by one.
    ASSERT_TRUE(
        WaitUntil([&] { return running.worker.Counters().itemsDone == producers * perProducer; }));
    running.Stop();
    for (size_t i = 0; i < doneCount.size(); i++) {
        ASSERT_EQ(doneCount[i].load(), 1) << i;
    }
}

}  // namespace
