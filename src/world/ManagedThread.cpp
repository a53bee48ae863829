#include "world/ManagedThread.h"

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

void ManagedThread::RunBody(std::stop_token stop, const ThreadBody& body) {
    try {
        body(stop);
    } catch (const std::exception& failure) {
        Engine::Log::Error("Thread " + name + " ended by a failure: " + failure.what());
    } catch (...) {
        Engine::Log::Error("Thread " + name + " ended by an unknown failure");
    }
    {
        std::lock_guard lock(mutex);
        ended = true;
    }
    endedSignal.notify_all();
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
    return endedSignal.wait_for(lock, timeout, [this] { return ended; });
}

void ManagedThread::Join() {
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
