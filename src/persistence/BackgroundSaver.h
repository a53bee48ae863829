#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "persistence/Saving.h"

namespace Delvemark {

class RegionData;

// Writes a world's region files and then its save store on a thread of its
// own, so that a periodic save costs the frame only the hand-over. What it
// writes is race-free by construction: the chunk records are copies the main
// thread filed with RegionData (read under its lock), and the store is a text
// the main thread made. The store is written only when every region file was,
// so it never refers to regions that are not on disk; every file is written
// through the crash-safe atomic write.
//
// Hand and Stop are for the thread that owns the world (the main thread).
class BackgroundSaver {
public:
    struct Job {
        int32_t slot = 0;
        RegionData* regions = nullptr;
        SaveFileSnapshot store;
    };

    BackgroundSaver() = default;
    ~BackgroundSaver();
    BackgroundSaver(const BackgroundSaver&) = delete;
    BackgroundSaver& operator=(const BackgroundSaver&) = delete;

    // Hands over a save; the thread starts with the first one. A job still
    // waiting is replaced by the newer one, which holds everything it held.
    void Hand(Job job);
    // Waits until every job handed over has been written (or has failed).
    void Flush();
    // Lets the job being written finish, drops one still waiting, and joins
    // the thread. Hand starts it again.
    void Stop();

    bool Running() const;
    uint64_t JobsWritten() const;
    uint64_t JobsFailed() const;
    // The reason of the last failed job; empty after a success.
    std::string LastFailure() const;

private:
    void Run(std::stop_token stop);
    // Writes one job; the failure, or empty.
    static std::string Write(const Job& job);

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::optional<Job> waiting;
    bool writing = false;
    uint64_t written = 0;
    uint64_t failed = 0;
    std::string lastFailure;
    // Last member: joined before everything above goes away.
    std::jthread thread;
};

}  // namespace Delvemark
