#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

#include <time.h>

namespace BrennixFramework {

// A thread body. The token is the thread's cooperative stop signal: bodies
// test it at their pause checks and idle waits and return when it is set.
using ThreadBody = std::function<void(std::stop_token)>;

// One thread started for the world. It can be asked to stop, waited for with
// a time limit and joined; it is always joined before it is destroyed, so no
// thread outlives the object that started it.
class ManagedThread {
public:
    // Starts the thread at once. A failure that escapes the body is written to
    // the engine log as an error (instead of ending the process).
    ManagedThread(ThreadBody body, std::string name);
    ~ManagedThread();
    ManagedThread(const ManagedThread&) = delete;
    ManagedThread& operator=(const ManagedThread&) = delete;

    const std::string& Name() const { return name; }
    void RequestStop();
    bool StopRequested() const;
    bool HasEnded() const;
    // True when the body has returned within the timeout.
    bool WaitForEnd(std::chrono::milliseconds timeout);
    // Waits for the body to return. Does nothing when called on the thread itself.
    void Join();
    bool IsCurrentThread() const;
    // The CPU time the thread has used so far (all of it once it has ended).
    double CpuSeconds() const;

private:
    void RunBody(std::stop_token stop, const ThreadBody& body);

    const std::string name;
    mutable std::mutex mutex;
    std::mutex joinMutex;  // two threads joining at once would race on the handle
    std::condition_variable endedSignal;
    bool ended = false;
    // The thread's CPU clock while its body runs (under mutex), and what it
    // read when the body returned: a clock of an ended thread reads nothing.
    bool clockRunning = false;
    clockid_t cpuClock{};
    double finalCpuSeconds = 0.0;
    // Last member: it starts after everything above exists and is joined
    // before any of it goes away.
    std::jthread thread;
};

}  // namespace BrennixFramework
