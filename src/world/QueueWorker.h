#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "world/Threading.h"
#include "world/WorkSignal.h"

namespace Delvemark {

// One priority queue of the chunk manager as its worker sees it (ChunkQueue
// and the manager's work item, through ChunkQueueWorkSource; tests use a
// fake). Each priority has a main pool with a cursor, which only the worker
// moves, and a waiting pool, which producers on any thread append to.
//
// Priorities at or above PriorityCount() (after the view distance shrank
// mid-pass) must read as empty and ignore writes.
template <class Item>
class QueueWorkSource {
public:
    virtual ~QueueWorkSource() = default;

    // The number of priorities now (the manager's maxSpawnRange). Read on
    // every pass, so the worker follows a resized queue.
    virtual int32_t PriorityCount() const = 0;
    // Entries of the main pool after its cursor.
    virtual int32_t MainPoolRemaining(int32_t priority) const = 0;
    virtual bool WaitingPoolEmpty(int32_t priority) const = 0;
    // The entry at the cursor, which moves on; none when the pool is used up.
    virtual Item TakeNext(int32_t priority) = 0;
    // Excluded with appends: when the main pool is used up, clears it, sets
    // the cursor to 0 and swaps the two pools.
    virtual void SwapIfDrained(int32_t priority) = 0;
    // Appends to the waiting pool of `priority` (an append as any producer's).
    virtual void PutBack(const Item& item, int32_t priority) = 0;

    // False once the chunk has been removed.
    virtual bool StillExists(const Item& item) const = 0;
    virtual int32_t SpawnPriority(const Item& item) const = 0;
    // The work item: true when done (or the chunk went meanwhile), false when
    // not ready yet (put back).
    virtual bool Process(const Item& item, int32_t priority) = 0;
    // Counts one failure (a thrown exception) of the item's work and returns
    // how many it has had.
    virtual int32_t CountFailure(const Item& item) = 0;
    // The item's name in log lines.
    virtual std::string Describe(const Item& item) const = 0;
};

struct QueueWorkerSettings {
    std::string name = "queue";
    // How often an idle worker looks at the waiting pools.
    std::chrono::milliseconds idlePoll{50};
    // Pauses after a pass in which every chunk it met had to wait.
    std::chrono::milliseconds firstBackoff{2};
    std::chrono::milliseconds longestBackoff{50};
    // How many times a chunk whose work keeps failing is tried again.
    int32_t retryLimit = 3;
};

struct QueueWorkerCounters {
    uint64_t passes = 0;
    uint64_t itemsProcessed = 0;
    uint64_t itemsDone = 0;
    uint64_t backoffs = 0;
    uint64_t idlePolls = 0;
    uint64_t failures = 0;
};

// The loop of one queue worker (generation, lighting or mesh calculation).
//
// Urgent chunks come first: after every chunk the worker looks back for work
// at more urgent priorities, and it serves far priorities (above half the
// view distance) in slices of 11 chunks. A chunk whose work reports "not
// ready" waits one priority further back.
//
// What this adds to the plain loop, so that it can neither spin nor stall:
// - A pass ends when serving has run past the last priority. A waiting pool
//   that received chunks put back during the pass is not swapped in again in
//   that pass. If such retries are left and nothing in the pass succeeded
//   (chunks at the rim wait for neighbours that will not come), the worker
//   pauses with a growing back-off before it retries, instead of turning the
//   same chunks over at full speed.
// - A chunk whose work throws is logged once and moved to the last priority,
//   at most retryLimit times; the worker moves past it instead of restarting
//   at it, so it cannot hold up its queue.
// - Stopping is cooperative. The stop is tested at the pause check before
//   each entry is taken (so the entry stays in place for the next worker), in
//   the idle wait and in the back-off; a work item that has started runs to
//   its end.
//
// One thread runs the loop of a worker. The source and the worker must
// outlive it; stop it (Threading's StopThread or AbortRunningThreads) before
// either goes away.
template <class Item>
class QueueWorker {
public:
    QueueWorker(QueueWorkSource<Item>& source, BrennixFramework::Threading& threading,
                QueueWorkerSettings settings = {})
        : source(source),
          threading(threading),
          settings(std::move(settings)),
          backoff(this->settings.firstBackoff, this->settings.longestBackoff) {}

    std::shared_ptr<BrennixFramework::ManagedThread> Start() {
        return threading.StartSingleThread([this](std::stop_token stop) { RunThreadedTasks(stop); },
                                           BrennixFramework::ThreadPriority::Normal, false,
                                           settings.name);
    }

    // Returns when the stop is requested or the application quits.
    void RunThreadedTasks(std::stop_token stop) {
        while (true) {
            PassResult result = PassResult::Failed;
            try {
                result = ServePass(stop);
            } catch (const std::exception& failure) {
                ReportLoopFailure(failure.what());
            } catch (...) {
                ReportLoopFailure("unknown failure");
            }
            passes.fetch_add(1, std::memory_order_relaxed);
            switch (result) {
                case PassResult::Stopped:
                    return;
                case PassResult::Progress:
                    backoff.Reset();
                    break;
                case PassResult::NoProgress:
                case PassResult::Failed:
                    // A failure of the queue itself also restarts at priority 0
                    // after a pause, with the cursors where they were.
                    backoffs.fetch_add(1, std::memory_order_relaxed);
                    if (!signal.WaitFor(stop, backoff.Next())) {
                        return;
                    }
                    break;
                case PassResult::Empty:
                    backoff.Reset();
                    if (!IdleUntilWork(stop)) {
                        return;
                    }
                    break;
            }
        }
    }

    // Producers may call this after an append to wake an idle or pausing
    // worker at once instead of at its next look.
    void NotifyWorkAdded() { signal.Notify(); }

    QueueWorkerCounters Counters() const {
        QueueWorkerCounters counters;
        counters.passes = passes.load(std::memory_order_relaxed);
        counters.itemsProcessed = itemsProcessed.load(std::memory_order_relaxed);
        counters.itemsDone = itemsDone.load(std::memory_order_relaxed);
        counters.backoffs = backoffs.load(std::memory_order_relaxed);
        counters.idlePolls = idlePolls.load(std::memory_order_relaxed);
        counters.failures = failures.load(std::memory_order_relaxed);
        return counters;
    }

private:
    enum class PassResult { Stopped, Progress, NoProgress, Empty, Failed };
    enum class Outcome { Done, NotReady, Failed };

    // Serving from priority 0 until serving runs past the last priority.
    PassResult ServePass(std::stop_token stop) {
        const int32_t count = std::max(source.PriorityCount(), 0);
        if (count == 0) {
            return PassResult::Empty;
        }
        putBackThisPass.assign(static_cast<size_t>(count), false);
        bool progress = false;
        int32_t a = 0;
        while (a < count) {
            if (!ServePriority(a, count, stop, progress)) {
                return PassResult::Stopped;
            }
            if (source.MainPoolRemaining(a) == 0 && !putBackThisPass[Slot(a)]) {
                source.SwapIfDrained(a);
            }
            const int32_t urgent = FindMoreUrgentWork(a, count);
            a = urgent >= 0 ? urgent : a + 1;
        }
        const bool retriesLeft = std::find(putBackThisPass.begin(), putBackThisPass.end(), true) !=
                                 putBackThisPass.end();
        if (!retriesLeft) {
            return PassResult::Empty;
        }
        return progress ? PassResult::Progress : PassResult::NoProgress;
    }

    // Walks the main pool of `a` from its cursor. False when the worker must stop.
    bool ServePriority(int32_t a, int32_t count, std::stop_token stop, bool& progress) {
        int32_t handled = 0;
        while (source.MainPoolRemaining(a) > 0) {
            if (!threading.SleepOrAbortIfAppInactive(stop)) {
                return false;
            }
            const Item item = source.TakeNext(a);
            if (!item) {
                break;
            }
            // A chunk that has gone, or has become more than one step less
            // urgent than this priority, is passed over; it was queued again
            // where it belongs.
            if (source.StillExists(item) && source.SpawnPriority(item) <= a + 1) {
                if (Handle(item, a, count) == Outcome::Done) {
                    progress = true;
                }
                handled++;
            }
            if (handled > 10 && a > count / 2) {
                break;
            }
        }
        return true;
    }

    // The most urgent priority up to `a` with work, swapping in its waiting
    // pool when its main pool is used up; -1 when there is none.
    int32_t FindMoreUrgentWork(int32_t a, int32_t count) {
        for (int32_t j = 0; j <= a && j < count; j++) {
            if (source.MainPoolRemaining(j) > 0) {
                return j;
            }
            if (!putBackThisPass[Slot(j)] && !source.WaitingPoolEmpty(j)) {
                source.SwapIfDrained(j);
                return j;
            }
        }
        return -1;
    }

    Outcome Handle(const Item& item, int32_t a, int32_t count) {
        try {
            const bool done = source.Process(item, a);
            itemsProcessed.fetch_add(1, std::memory_order_relaxed);
            if (done) {
                itemsDone.fetch_add(1, std::memory_order_relaxed);
                return Outcome::Done;
            }
            PutBack(item, std::min(a + 1, count - 1));
            return Outcome::NotReady;
        } catch (const std::exception& failure) {
            HandleFailure(item, count, failure.what());
        } catch (...) {
            HandleFailure(item, count, "unknown failure");
        }
        return Outcome::Failed;
    }

    void HandleFailure(const Item& item, int32_t count, const std::string& what) {
        itemsProcessed.fetch_add(1, std::memory_order_relaxed);
        failures.fetch_add(1, std::memory_order_relaxed);
        const int32_t failed = source.CountFailure(item);
        if (failed == 1) {
            Engine::Log::Error("The " + settings.name + " worker failed on " +
                               source.Describe(item) + ": " + what + ". It is tried again at " +
                               "the last priority, at most " + std::to_string(settings.retryLimit) +
                               " times.");
        }
        if (failed <= settings.retryLimit) {
            PutBack(item, count - 1);
        }
    }

    void PutBack(const Item& item, int32_t priority) {
        source.PutBack(item, priority);
        putBackThisPass[Slot(priority)] = true;
    }

    // Every idle poll looks through the waiting pools; the first that is not
    // empty is swapped in and serving begins again. False when the worker
    // must stop.
    bool IdleUntilWork(std::stop_token stop) {
        while (true) {
            if (!signal.WaitFor(stop, settings.idlePoll) || !threading.appRunning.load()) {
                return false;
            }
            idlePolls.fetch_add(1, std::memory_order_relaxed);
            const int32_t count = std::max(source.PriorityCount(), 0);
            for (int32_t p = 0; p < count; p++) {
                if (source.MainPoolRemaining(p) > 0) {
                    return true;
                }
                if (!source.WaitingPoolEmpty(p)) {
                    source.SwapIfDrained(p);
                    return true;
                }
            }
        }
    }

    void ReportLoopFailure(const std::string& what) {
        failures.fetch_add(1, std::memory_order_relaxed);
        if (!loopFailureLogged) {
            loopFailureLogged = true;
            Engine::Log::Error("The " + settings.name + " worker's queue failed: " + what);
        }
    }

    static size_t Slot(int32_t priority) { return static_cast<size_t>(priority); }

    QueueWorkSource<Item>& source;
    BrennixFramework::Threading& threading;
    const QueueWorkerSettings settings;
    IdleBackoff backoff;
    WorkSignal signal;

    // The worker thread's own state.
    std::vector<bool> putBackThisPass;
    bool loopFailureLogged = false;

    std::atomic<uint64_t> passes{0};
    std::atomic<uint64_t> itemsProcessed{0};
    std::atomic<uint64_t> itemsDone{0};
    std::atomic<uint64_t> backoffs{0};
    std::atomic<uint64_t> idlePolls{0};
    std::atomic<uint64_t> failures{0};
};

}  // namespace Delvemark
