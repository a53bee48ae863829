#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace Delvemark {

// A wake-up call for a thread that waits for work: the waiter sleeps until
// notified, until its stop is requested or until the timeout, whichever is
// first. Producers may notify after every append; it costs one atomic
// exchange unless a wake-up is actually needed.
class WorkSignal {
public:
    // False when the stop was requested.
    bool WaitFor(std::stop_token stop, std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex);
        wake.wait_for(lock, stop, timeout, [this] { return pending.load(); });
        pending.store(false);
        return !stop.stop_requested();
    }

    void Notify() {
        if (pending.exchange(true)) {
            // An earlier call's wake-up is still on its way; the waiter looks
            // at the queues after it wakes, so it sees this work too.
            return;
        }
        // Orders the wake-up after a waiter's test of the flag.
        { std::lock_guard lock(mutex); }
        wake.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable_any wake;
    std::atomic<bool> pending{false};
};

// Growing pauses for a thread whose passes make no progress: the first pause
// is short, so a neighbour finished a moment later is picked up quickly, and
// each further one doubles up to the longest, so a thread that can do nothing
// costs a handful of wake-ups per second instead of a core.
class IdleBackoff {
public:
    IdleBackoff(std::chrono::milliseconds first, std::chrono::milliseconds longest)
        : first(first), longest(std::max(first, longest)), next(first) {}

    void Reset() { next = first; }

    std::chrono::milliseconds Next() {
        const std::chrono::milliseconds pause = next;
        next = std::min(next * 2, longest);
        return pause;
    }

private:
    std::chrono::milliseconds first;
    std::chrono::milliseconds longest;
    std::chrono::milliseconds next;
};

}  // namespace Delvemark
