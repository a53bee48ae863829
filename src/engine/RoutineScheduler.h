#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>

#include "engine/Routine.h"
#include "engine/RoutineHandle.h"

namespace Engine {

class Component;
struct TimeState;

// Runs timed routines and delayed actions on the main thread. Each frame,
// after Update, everything that fell due runs in the order it fell due
// (earlier wake time first; equal times in the order they were scheduled).
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // Runs the routine up to its first wait. owner may be null (a global
    // routine, which outlives scene loads).
    RoutineHandle Start(Routine routine, Component* owner, const TimeState& time);
    // Calls the action once, on the first frame at least delaySeconds of
    // scaled time later.
    RoutineHandle Schedule(std::function<void()> action, float delaySeconds, Component* owner,
                           const TimeState& time);

    bool IsRunning(RoutineHandle handle) const;
    void Cancel(RoutineHandle handle);
    void CancelOwnedBy(const Component* owner);
    void CancelAll();
    size_t PendingCount() const;

    void RunDue(const TimeState& time);

private:
    struct Entry {
        Component* owner = nullptr;
        Routine::Handle coroutine;
        std::function<void()> action;
        RoutineWait wait = RoutineWait::NextFrame;
        double wakeTime = 0.0;     // scaled or real seconds, by `wait`
        double scheduledAt = 0.0;  // scaled seconds when it began to wait
        int64_t scheduledFrame = 0;
        uint64_t sequence = 0;
        std::function<bool()> condition;
        bool cancelled = false;
    };

    uint64_t AddEntry(Entry entry);
    void Resume(uint64_t id, Entry& entry, const TimeState& time);
    void ScheduleNextWait(Entry& entry, const TimeState& time);
    bool IsDue(Entry& entry, const TimeState& time) const;
    void Erase(uint64_t id);

    std::map<uint64_t, Entry> entries;
    uint64_t nextId = 1;
    uint64_t nextSequence = 1;
    uint64_t runningId = 0;
};

// Global routines and access to the current runtime's scheduler.
class Routines {
public:
    static RoutineHandle Start(Routine routine);
    static RoutineHandle Invoke(std::function<void()> action, float delaySeconds);
    static void Cancel(RoutineHandle handle);
};

}  // namespace Engine
