/*
 * Runs world saves on one worker thread fed through a slot that holds a single job. Hand fills the
 * slot, Run empties it and writes the job with the mutex released, and one condition variable
 * carries both signals: work has arrived, and a job is finished. The mutex guards the slot, the
 * writing flag and the counters. Flush needs the slot and the flag together to tell that nothing
 * is pending.
 */
#include "persistence/BackgroundSaver.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "persistence/RegionData.h"

namespace Delvemark {

BackgroundSaver::~BackgroundSaver() {
    Stop();
}

void BackgroundSaver::Hand(Job job) {
    {
        std::lock_guard lock(mutex);
        waiting = std::move(job);
        if (!thread.joinable()) {
            thread = std::jthread([this](std::stop_token stop) { Run(stop); });
        }
    }
    changed.notify_all();
}

void BackgroundSaver::Flush() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return !waiting && !writing; });
}

void BackgroundSaver::Stop() {
    {
        std::lock_guard lock(mutex);
        // Emptied before the stop is requested, because Run returns only when the slot is empty
        // and would otherwise write the waiting job first.
        waiting.reset();
    }
    if (thread.joinable()) {
        thread.request_stop();
        changed.notify_all();
        thread.join();
    }
    std::lock_guard lock(mutex);
    thread = std::jthread();
}

bool BackgroundSaver::Running() const {
    std::lock_guard lock(mutex);
    return thread.joinable();
}

uint64_t BackgroundSaver::JobsWritten() const {
    std::lock_guard lock(mutex);
    return written;
}

uint64_t BackgroundSaver::JobsFailed() const {
    std::lock_guard lock(mutex);
    return failed;
}

std::string BackgroundSaver::LastFailure() const {
    std::lock_guard lock(mutex);
    return lastFailure;
}

void BackgroundSaver::Run(std::stop_token stop) {
    std::unique_lock lock(mutex);
    while (true) {
        changed.wait(lock, [&] { return waiting.has_value() || stop.stop_requested(); });
        if (!waiting) {
            return;
        }
        Job job = std::move(*waiting);
        waiting.reset();
        // Set in the same locked stretch that empties the slot, so Flush cannot find both clear
        // while a job is on its way to disk.
        writing = true;
        lock.unlock();
        std::string failure = Write(job);
        lock.lock();
        writing = false;
        // Said once when saving starts failing, and once when it works again.
        if (!failure.empty()) {
            // lastFailure still holds the outcome of the job before, so it must be tested before
            // it is replaced below.
            if (lastFailure.empty()) {
                Engine::Log::Error(fmt::format("Could not save world {}: {}", job.slot, failure));
            }
            failed++;
            lastFailure = std::move(failure);
        } else {
            if (!lastFailure.empty()) {
                Engine::Log::Info(fmt::format("Saved world {} again", job.slot));
            }
            written++;
            lastFailure.clear();
        }
        changed.notify_all();
    }
}

std::string BackgroundSaver::Write(const Job& job) {
    if (job.regions != nullptr) {
        const RegionsWritten regions = job.regions->WriteRegions();
        if (!regions.AllWritten()) {
            return regions.failures.front() +
                   "; the save file is left as it was, so that it still matches the regions";
        }
    }
    const Engine::FileWrite store = Saving::WriteSnapshot(job.store);
    return store.written ? std::string() : store.failure;
}

}  // namespace Delvemark
