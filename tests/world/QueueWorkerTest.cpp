/*
 * Drives a QueueWorker on the test's own thread against a fake queue, so that the order of
 * handling can be compared with an exact list. A test fills the queue, sets the fake's work
 * callback and calls Run, which blocks until a stop is requested or the application no longer
 * runs. The callback returns true for a finished chunk and false for one that has to wait, and a
 * throw counts as a failure. Afterwards the test reads the recorded visits and put-backs. The last
 * two tests leave the worker out and check the status logic of Threading directly.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <stop_token>
#include <vector>

#include "engine/Log.h"
#include "world/FakeWorkQueue.h"
#include "world/QueueWorker.h"
#include "world/Threading.h"

namespace {

using BrennixFramework::Threading;
using Delvemark::QueueWorker;
using TestSupport::ChunkRef;
using TestSupport::FakeWorkQueue;
using TestSupport::Visit;

// The worker runs on the test thread here; the fake's work item asks it to
// stop, and it returns at its next pause check or idle wait.
struct WorkerFixture {
    explicit WorkerFixture(int priorities) : queue(priorities) {}
    // Blocks the test, so the work callback has to request the stop itself, unless appRunning was
    // cleared beforehand.
    void Run() { worker.RunThreadedTasks(stop.get_token()); }

    Threading threading;
    FakeWorkQueue queue;
    std::stop_source stop;
    // Comes last because its initialiser uses queue and threading, and members are built in the
    // order of declaration.
    QueueWorker<ChunkRef> worker{queue, threading, {}};
};

TEST(QueueWorkerTest, PassesOverChunksThatBecameFarLessUrgent) {
    WorkerFixture fixture(8);
    fixture.queue.Add(1, 2)->spawnPriority = 5;  // more than one step less urgent
    fixture.queue.Add(2, 2)->spawnPriority = 3;  // one step: still handled here
    fixture.queue.Add(3, 2)->exists = false;     // removed meanwhile
    fixture.queue.Add(4, 2);
    fixture.queue.work = [&](const ChunkRef& chunk, int) {
        // Chunk 4 sits behind the other three, so the stop comes after they have been passed over
        // or handled.
        if (chunk->id == 4) {
            fixture.stop.request_stop();
        }
        return true;
    };
    fixture.Run();
    // The second number is the priority the chunk was taken at: 2 for chunk 2, although its
    // spawnPriority is 3.
    EXPECT_EQ(fixture.queue.Processed(), (std::vector<Visit>{{2, 2}, {4, 2}}));
}

TEST(QueueWorkerTest, ChunkNotReadyWaitsOnePriorityFurtherBack) {
    WorkerFixture fixture(8);
    fixture.queue.Add(1, 4);
    fixture.queue.Add(2, 7);
    fixture.queue.Add(9, 7);
    fixture.queue.work = [&](const ChunkRef& chunk, int) {
        // Chunk 9 is behind chunk 2 at priority 7, so both unready chunks have been put back once
        // when the stop arrives.
        if (chunk->id == 9) {
            fixture.stop.request_stop();
            return true;
        }
        return false;
    };
    fixture.Run();
    // From 4 to the waiting pool of 5; the last priority, 7, keeps its own.
    EXPECT_EQ(fixture.queue.PutBacks(), (std::vector<Visit>{{1, 5}, {2, 7}}));
}

TEST(QueueWorkerTest, UrgentChunkInterruptsAFarPriorityAfterElevenChunks) {
    struct Case {
        int farPriority;
        size_t positionOfUrgent;  // in the order of handling
    };
    // View distance 8: priority 6 is served in slices of 11, so the urgent
    // chunk comes 11 chunks after it arrived; priority 4 is not sliced.
    for (const Case& c : std::vector<Case>{{6, 11}, {7, 11}, {4, 30}}) {
        WorkerFixture fixture(8);
        for (int i = 0; i < 30; i++) {
            fixture.queue.Add(i, c.farPriority);
        }
        bool arrived = false;
        fixture.queue.work = [&](const ChunkRef& chunk, int) {
            // The urgent chunk is added while the first one, position 0, is in hand. Position 11
            // then means that chunks 0 to 10 filled the slice before it; position 30 means that
            // the whole far priority was served first.
            if (!arrived) {
                arrived = true;
                fixture.queue.Add(100, 0);
            }
            if (chunk->id == 100) {
                fixture.stop.request_stop();
            }
            return true;
        };
        fixture.Run();
        const std::vector<Visit> order = fixture.queue.Processed();
        // Guards the index below, which would otherwise read past the end of a shorter record.
        ASSERT_GT(order.size(), c.positionOfUrgent);
        EXPECT_EQ(order[c.positionOfUrgent], (Visit{100, 0})) << c.farPriority;
    }
}

TEST(QueueWorkerTest, FailingChunkIsLoggedOnceRetriedAtTheBackAndDropped) {
    Engine::LogCapture capture;
    WorkerFixture fixture(4);
    const ChunkRef broken = fixture.queue.Add(1, 0);
    fixture.queue.Add(2, 0);
    fixture.queue.Add(3, 0);
    fixture.queue.work = [&](const ChunkRef& chunk, int) -> bool {
        if (chunk->id == 1) {
            // Read before the current try is counted: 0 on the first try, 3 on the fourth. The
            // throw that follows raises it to the 4 expected below.
            if (chunk->failures.load() == 3) {
                fixture.stop.request_stop();  // this is its last allowed try
            }
            throw std::runtime_error("broken terrain");
        }
        return true;
    };
    fixture.Run();

    const std::vector<Visit> order = fixture.queue.Processed();
    // The failing chunk did not hold up the two behind it.
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[1], (Visit{2, 0}));
    EXPECT_EQ(order[2], (Visit{3, 0}));
    EXPECT_EQ(broken->failures.load(), 4);  // one try and three retries
    // With 4 priorities the last is 3. Four tries give three put-backs, because the fourth failure
    // drops the chunk.
    EXPECT_EQ(fixture.queue.PutBacks(), (std::vector<Visit>{{1, 3}, {1, 3}, {1, 3}}));
    EXPECT_EQ(capture.Count(Engine::LogLevel::Error), 1u);
    EXPECT_EQ(capture.CountContaining("failed on chunk 1: broken terrain"), 1u);
    EXPECT_EQ(fixture.worker.Counters().failures, 4u);
}

TEST(QueueWorkerTest, QuittingLeavesTheChunkInHandInPlace) {
    WorkerFixture fixture(4);
    fixture.queue.Add(1, 1);
    fixture.queue.Add(2, 1);
    fixture.threading.appRunning = false;
    // Works the changed flag into combinedActive.
    fixture.threading.UpdateStatus();
    fixture.Run();  // returns at the first pause check
    EXPECT_TRUE(fixture.queue.Processed().empty());

    // The next worker meets both chunks, the first one first.
    fixture.threading.appRunning = true;
    fixture.threading.UpdateStatus();
    // A new worker with its own stop source but the same queue, so what it meets is what the first
    // one left there.
    QueueWorker<ChunkRef> next(fixture.queue, fixture.threading, {});
    std::stop_source stop;
    fixture.queue.work = [&](const ChunkRef& chunk, int) {
        if (chunk->id == 2) {
            stop.request_stop();
        }
        return true;
    };
    next.RunThreadedTasks(stop.get_token());
    EXPECT_EQ(fixture.queue.Processed(), (std::vector<Visit>{{1, 1}, {2, 1}}));
}

TEST(QueueWorkerTest, ServesEveryPriorityOfAGrownQueue) {
    WorkerFixture fixture(2);
    fixture.queue.Add(1, 0);
    fixture.queue.work = [&](const ChunkRef& chunk, int) {
        // The queue grows from 2 to 5 priorities while a chunk is in hand. Priority 4 did not
        // exist when the worker was made, so reaching chunk 2 needs the current count, not one
        // remembered from the start.
        if (chunk->id == 1) {
            fixture.queue.Resize(5);
            fixture.queue.Add(2, 4);
        } else {
            fixture.stop.request_stop();
        }
        return true;
    };
    fixture.Run();
    EXPECT_EQ(fixture.queue.Processed(), (std::vector<Visit>{{1, 0}, {2, 4}}));
}

TEST(QueueWorkerTest, ChunkOfTheLastPriorityWaitsThere) {
    WorkerFixture fixture(3);
    fixture.queue.Add(1, 2);
    int tries = 0;
    fixture.queue.work = [&](const ChunkRef&, int) {
        // A lone chunk has to come round again by itself: two tries put it back at priority 2, the
        // last of three, and the third ends the run.
        if (++tries == 3) {
            fixture.stop.request_stop();
            return true;
        }
        return false;
    };
    fixture.Run();
    EXPECT_EQ(fixture.queue.Processed(), (std::vector<Visit>{{1, 2}, {1, 2}, {1, 2}}));
}

TEST(QueueWorkerTest, PauseCheckRefusesOnStopOrQuit) {
    Threading threading;
    std::stop_source stop;
    EXPECT_TRUE(threading.SleepOrAbortIfAppInactive(stop.get_token()));
    threading.appRunning = false;
    threading.UpdateStatus();
    EXPECT_FALSE(threading.combinedActive.load());
    EXPECT_FALSE(threading.SleepOrAbortIfAppInactive(stop.get_token()));
    // Running again, so the refusal below can come from the stop request alone.
    threading.appRunning = true;
    threading.UpdateStatus();
    stop.request_stop();
    EXPECT_FALSE(threading.SleepOrAbortIfAppInactive(stop.get_token()));
}

TEST(QueueWorkerTest, StatusCombinesRunningFocusAndPause) {
    Engine::LogCapture capture;
    Threading threading;
    // One condition is dropped and restored at a time, so each false reading has a single cause.
    threading.OnApplicationFocus(false);
    EXPECT_FALSE(threading.combinedActive.load());
    threading.OnApplicationFocus(true);
    EXPECT_TRUE(threading.combinedActive.load());
    threading.OnApplicationPause(true);
    EXPECT_FALSE(threading.combinedActive.load());
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Info, "Application paused: True"));
    threading.OnApplicationPause(false);
    EXPECT_TRUE(threading.combinedActive.load());
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Info, "Application paused: False"));
}

}  // namespace
