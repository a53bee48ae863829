#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "world/ManagedThread.h"

namespace BrennixFramework {

// Advisory: every thread of the game runs at normal priority, and the
// platform's scheduler is left to share the cores.
enum class ThreadPriority { Lowest, BelowNormal, Normal, AboveNormal, Highest };

// Keeps the threads started for a world, follows whether the application is
// running, focused and not paused, makes workers wait while it is not, stops
// every thread when the application quits and moves the failure texts that
// threads queued into the engine log on the main thread.
//
// Stopping is cooperative: a stop request is tested at the workers' pause
// check and idle waits, and stopping always ends with a join, so no thread of
// a world outlives it.
class Threading {
public:
    static inline Threading* Instance = nullptr;

    Threading() = default;
    // Stops and joins whatever is still running.
    ~Threading();
    Threading(const Threading&) = delete;
    Threading& operator=(const Threading&) = delete;

    // The component's start: sets Instance.
    void Start();

    // When wrapped, a failure that escapes the body is queued for the engine
    // log (WrappedSingleThread); otherwise it is logged from the thread.
    std::shared_ptr<ManagedThread> StartSingleThread(ThreadBody targetMethod,
                                                     ThreadPriority priority,
                                                     bool wrappedInTryCatch,
                                                     std::string name = "worker");

    // The pause check, called by workers before each unit of work. Waits while
    // the application is paused or unfocused. Returns false when the calling
    // thread must stop: its stop was requested or the application is quitting.
    bool SleepOrAbortIfAppInactive(std::stop_token stop);

    void UpdateStatus();
    // Asks every started thread to stop, then waits for each in list order
    // (up to 100 ms before it warns, and on until it has ended).
    void AbortRunningThreads();
    void KillAllThreads();
    // Stops and joins one thread and forgets it (the chunk manager's reset of
    // its queue workers).
    void StopThread(const std::shared_ptr<ManagedThread>& thread);

    void OnApplicationPause(bool paused);
    void OnApplicationFocus(bool focused);
    void OnApplicationQuit();
    // Every frame, on the main thread: at most one queued failure text goes
    // to the engine log as an error.
    void Update();

    // Any thread.
    void QueueLog(std::string text);
    size_t QueuedLogCount() const;
    size_t StartedThreadCount() const;
    // CPU seconds used by the started threads, summed by thread name.
    std::vector<std::pair<std::string, double>> CpuSecondsByName() const;

    // Written on the main thread, read by workers.
    std::atomic<bool> appRunning{true};
    std::atomic<bool> combinedActive{true};
    std::atomic<bool> appFocused{true};
    std::atomic<bool> appPaused{false};

private:
    std::vector<std::shared_ptr<ManagedThread>> TakeStartedThreads();
    static void StopAndJoin(const std::shared_ptr<ManagedThread>& thread);
    void NotifyStatusChanged();

    // Guards startedThreads and logs.
    mutable std::mutex threadLock;
    std::vector<std::shared_ptr<ManagedThread>> startedThreads;
    std::deque<std::string> logs;

    // Wakes workers waiting in the pause check when the status changes.
    std::mutex statusMutex;
    std::condition_variable_any statusChanged;
};

}  // namespace BrennixFramework
