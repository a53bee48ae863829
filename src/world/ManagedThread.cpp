/*
 * Runs a body on its own thread and records its end under a mutex, which the queries and the timed
 * wait read. Destruction requests a stop and then joins, so a body that ignores its token holds
 * the destructor up.
 */
#include "world/ManagedThread.h"

#include <pthread.h>
#include <exception>
#include <utility>

#include "engine/Log.h"

namespace BrennixFramework {

ManagedThread::ManagedThread(ThreadBody body, std::string name)
    : name(std::move(name)),
      thread([this, body = std::move(body)](std::stop_token stop) { RunBody(stop, body); }) {}

ManagedThread::~ManagedThread() {
    RequestStop();
    Join();
}

namespace {

double ClockSeconds(clockid_t clock) {
    timespec now{};
    if (clock_gettime(clock, &now) != 0) {
        return 0.0;
    }
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

void ManagedThread::RunBody(std::stop_token stop, const ThreadBody& body) {
    {
        std::lock_guard lock(mutex);
        // Taken on the new thread itself, so it does not rely on the handle member, which the
        // starting thread may still be setting.
        clockRunning = pthread_getcpuclockid(pthread_self(), &cpuClock) == 0;
    }
    try {
        body(stop);
    } catch (const std::exception& failure) {
        Engine::Log::Error("Thread " + name + " ended by a failure: " + failure.what());
    } catch (...) {
        Engine::Log::Error("Thread " + name + " ended by an unknown failure");
    }
    {
        std::lock_guard lock(mutex);
        // The last reading and the flags change under one lock, so CpuSeconds sees either a live
        // clock or the final figure.
        finalCpuSeconds = ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
        clockRunning = false;
        ended = true;
    }
    endedSignal.notify_all();
}

double ManagedThread::CpuSeconds() const {
    // While the mutex is held with the clock running, the body has not
    // returned, so the thread and its clock still exist.
    std::lock_guard lock(mutex);
    return clockRunning ? ClockSeconds(cpuClock) : finalCpuSeconds;
}

void ManagedThread::RequestStop() {
    thread.request_stop();
}

bool ManagedThread::StopRequested() const {
    return thread.get_stop_token().stop_requested();
}

bool ManagedThread::HasEnded() const {
    std::lock_guard lock(mutex);
    return ended;
}

bool ManagedThread::WaitForEnd(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex);
    // The predicate makes a body that ended before the call count at once, and ignores spurious
    // wake-ups.
    return endedSignal.wait_for(lock, timeout, [this] { return ended; });
}

void ManagedThread::Join() {
    // A thread cannot wait for its own end; the join would fail with an exception.
    if (IsCurrentThread()) {
        return;
    }
    std::lock_guard lock(joinMutex);
    if (thread.joinable()) {
        thread.join();
    }
}

bool ManagedThread::IsCurrentThread() const {
    return thread.get_id() == std::this_thread::get_id();
}

}  // namespace BrennixFramework
