/*
 * Keeps a list of started worker threads, holds them at a pause check while the application is
 * inactive, and joins them when they are stopped. The pause, focus and quit handlers write atomic
 * flags, which UpdateStatus folds into combinedActive before waking waiting workers. Two locks
 * split the shared state: threadLock covers the thread list and the queued texts, statusMutex only
 * the pause wait. Stopping requests first and joins afterwards, without holding threadLock,
 * because a worker that is ending may still need it to queue a text.
 */
#include "world/Threading.h"

#include <algorithm>
#include <utility>

#include "engine/Log.h"
#include "world/WrappedSingleThread.h"

namespace BrennixFramework {

namespace {

constexpr auto pauseRecheck = std::chrono::milliseconds(100);
constexpr auto stopGrace = std::chrono::milliseconds(100);

const char* TrueOrFalse(bool value) {
    return value ? "True" : "False";
}

}  // namespace

Threading::~Threading() {
    if (StartedThreadCount() > 0) {
        AbortRunningThreads();
    }
    // Another instance may have called Start since, so Instance is cleared only while it still
    // points here.
    if (Instance == this) {
        Instance = nullptr;
    }
}

void Threading::Start() {
    Instance = this;
}

std::shared_ptr<ManagedThread> Threading::StartSingleThread(ThreadBody targetMethod,
                                                            ThreadPriority /*priority*/,
                                                            bool wrappedInTryCatch,
                                                            std::string name) {
    ThreadBody body = std::move(targetMethod);
    if (wrappedInTryCatch) {
        // The wrapper refers back to this object, so the thread must end before the object does;
        // the destructor's join ensures that.
        body = [wrapped = WrappedSingleThread(*this, std::move(body))](std::stop_token stop) {
            wrapped.StartSafeThread(stop);
        };
    }
    auto thread = std::make_shared<ManagedThread>(std::move(body), std::move(name));
    std::lock_guard lock(threadLock);
    startedThreads.push_back(thread);
    return thread;
}

std::vector<std::pair<std::string, double>> Threading::CpuSecondsByName() const {
    std::vector<std::pair<std::string, double>> byName;
    std::lock_guard lock(threadLock);
    for (const std::shared_ptr<ManagedThread>& thread : startedThreads) {
        // Threads sharing a name are merged: two called "worker" with 1.5 and 2.0 seconds give one
        // entry of 3.5.
        const auto same = std::find_if(byName.begin(), byName.end(), [&](const auto& entry) {
            return entry.first == thread->Name();
        });
        if (same != byName.end()) {
            same->second += thread->CpuSeconds();
        } else {
            byName.emplace_back(thread->Name(), thread->CpuSeconds());
        }
    }
    return byName;
}

bool Threading::SleepOrAbortIfAppInactive(std::stop_token stop) {
    while (!combinedActive.load()) {
        if (!appRunning.load()) {
            // Quitting: the calling worker stops instead of waiting.
            return false;
        }
        std::unique_lock lock(statusMutex);
        // A stop request ends this wait at once, without a notify; otherwise the loop tests the
        // flags again after at most 100 ms.
        statusChanged.wait_for(lock, stop, pauseRecheck,
                               [this] { return combinedActive.load() || !appRunning.load(); });
        if (stop.stop_requested()) {
            return false;
        }
    }
    return !stop.stop_requested();
}

void Threading::UpdateStatus() {
    combinedActive.store(appRunning.load() && appFocused.load() && !appPaused.load());
    NotifyStatusChanged();
}

void Threading::NotifyStatusChanged() {
    // Taking the lock orders this wake after a waiter's test of the flags.
    { std::lock_guard lock(statusMutex); }
    statusChanged.notify_all();
}

std::vector<std::shared_ptr<ManagedThread>> Threading::TakeStartedThreads() {
    std::lock_guard lock(threadLock);
    std::vector<std::shared_ptr<ManagedThread>> taken;
    // Swapping empties the list under the lock, so callers can join without it and threads started
    // meanwhile land in the next batch.
    taken.swap(startedThreads);
    return taken;
}

void Threading::StopAndJoin(const std::shared_ptr<ManagedThread>& thread) {
    // The stop must already be requested. The grace period only decides whether to warn; the join
    // after it has no time limit.
    if (!thread->WaitForEnd(stopGrace)) {
        Engine::Log::Warning("Thread " + thread->Name() +
                             " did not stop within 100 ms; waiting for it to end.");
    }
    thread->Join();
}

void Threading::AbortRunningThreads() {
    Engine::Log::Info("Abort running Threads: " + std::to_string(StartedThreadCount()));
    // A thread may start another while the first ones stop; go on until none is left.
    for (auto threads = TakeStartedThreads(); !threads.empty(); threads = TakeStartedThreads()) {
        // Requesting every stop before the first join lets threads wind down together: three
        // needing 50 ms each take about 50, not 150.
        for (const auto& thread : threads) {
            thread->RequestStop();
        }
        for (const auto& thread : threads) {
            StopAndJoin(thread);
        }
    }
}

void Threading::KillAllThreads() {
    size_t handled = 0;
    for (auto threads = TakeStartedThreads(); !threads.empty(); threads = TakeStartedThreads()) {
        for (const auto& thread : threads) {
            thread->RequestStop();
        }
        for (const auto& thread : threads) {
            thread->Join();
        }
        handled += threads.size();
    }
    Engine::Log::Info("Killed Threads: " + std::to_string(handled));
}

void Threading::StopThread(const std::shared_ptr<ManagedThread>& thread) {
    if (!thread) {
        return;
    }
    thread->RequestStop();
    StopAndJoin(thread);
    std::lock_guard lock(threadLock);
    // Erasing does nothing if a batch stop has already taken the thread off the list.
    std::erase(startedThreads, thread);
}

void Threading::OnApplicationPause(bool paused) {
    appPaused.store(paused);
    UpdateStatus();
    Engine::Log::Info(std::string("Application paused: ") + TrueOrFalse(paused));
}

void Threading::OnApplicationFocus(bool focused) {
    appFocused.store(focused);
    UpdateStatus();
}

void Threading::OnApplicationQuit() {
    AbortRunningThreads();
    // From here the pause check returns false, so threads started since the first pass end at
    // their next check and KillAllThreads joins them.
    appRunning.store(false);
    UpdateStatus();
    Engine::Log::Info("Application quitting");
    KillAllThreads();
}

void Threading::Update() {
    std::string line;
    {
        std::lock_guard lock(threadLock);
        if (logs.empty()) {
            return;
        }
        // Moved out under the lock but logged after its release, so workers queuing texts don't
        // wait on the log.
        line = std::move(logs.front());
        logs.pop_front();
    }
    Engine::Log::Error(line);
}

void Threading::QueueLog(std::string text) {
    std::lock_guard lock(threadLock);
    logs.push_back(std::move(text));
}

size_t Threading::QueuedLogCount() const {
    std::lock_guard lock(threadLock);
    return logs.size();
}

size_t Threading::StartedThreadCount() const {
    std::lock_guard lock(threadLock);
    return startedThreads.size();
}

}  // namespace BrennixFramework
