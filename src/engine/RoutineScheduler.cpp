/*
 * Keeps coroutines and delayed actions in one map by id and runs those that are due. After a
 * coroutine suspends, ScheduleNextWait copies the wait that co_await left in the promise into its
 * entry, and RunDue tests that entry with IsDue on later frames. Erase removes an entry and
 * destroys its coroutine frame; for the entry named by runningId, Cancel only sets a mark and
 * Resume erases it afterwards. RoutineHandle and Routines reach the scheduler of the current
 * Runtime.
 */
#include "engine/RoutineScheduler.h"

#include <algorithm>
#include <exception>
#include <vector>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Time.h"

namespace Engine {

// Runs while the exception is being handled, so the bare throw raises it again to find its type.
// Returning normally takes the coroutine to its final suspend point, where done() is true and
// Resume erases the entry.
void Routine::promise_type::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& error) {
        Log::Error(fmt::format("A timed routine failed: {}", error.what()));
    } catch (...) {
        Log::Error("A timed routine failed");
    }
}

bool RoutineHandle::IsRunning() const {
    return Runtime::Current().routines.IsRunning(*this);
}

void RoutineHandle::Cancel() const {
    Runtime::Current().routines.Cancel(*this);
}

// After Release the scheduler is what destroys the suspended frames, so those still waiting must
// be destroyed here.
RoutineScheduler::~RoutineScheduler() {
    CancelAll();
}

uint64_t RoutineScheduler::AddEntry(Entry entry) {
    const uint64_t id = nextId++;
    entries.emplace(id, std::move(entry));
    return id;
}

// Release empties the Routine, so its destructor leaves the frame alone and Erase must destroy it.
// An empty Routine gives the handle with id 0. A routine that ends without waiting is already
// erased on return: its handle is valid, but IsRunning is false.
RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner, const TimeState& time) {
    Routine::Handle coroutine = routine.Release();
    if (!coroutine) {
        return {};
    }
    Entry entry;
    entry.owner = owner;
    entry.coroutine = coroutine;
    const uint64_t id = AddEntry(std::move(entry));
    // Like a plain call, a routine runs at once up to its first wait.
    Resume(id, entries.at(id), time);
    return {id};
}

// Scheduled at 10.0 with a delay of 0.5, the action wakes at 10.5. A negative delay counts as
// zero, and scheduledFrame still holds it back until a later frame.
RoutineHandle RoutineScheduler::Schedule(std::function<void()> action, float delaySeconds,
                                         Component* owner, const TimeState& time) {
    Entry entry;
    entry.owner = owner;
    entry.action = std::move(action);
    entry.wait = RoutineWait::ScaledSeconds;
    entry.scheduledAt = time.time;
    entry.wakeTime = time.time + std::max(0.0, double{delaySeconds});
    entry.scheduledFrame = time.frameCount;
    entry.sequence = nextSequence++;
    return {AddEntry(std::move(entry))};
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    auto found = entries.find(handle.id);
    return found != entries.end() && !found->second.cancelled;
}

void RoutineScheduler::Cancel(RoutineHandle handle) {
    auto found = entries.find(handle.id);
    if (found == entries.end()) {
        return;
    }
    if (handle.id == runningId) {
        // Its frame is executing: it is dropped once it suspends.
        found->second.cancelled = true;
        return;
    }
    Erase(handle.id);
}

// Ids are collected first because Cancel erases from the map, and the destructors it triggers may
// cancel further routines. An id that is gone when its turn comes is ignored.
void RoutineScheduler::CancelOwnedBy(const Component* owner) {
    std::vector<uint64_t> owned;
    for (const auto& [id, entry] : entries) {
        if (entry.owner == owner) {
            owned.push_back(id);
        }
    }
    for (uint64_t id : owned) {
        Cancel({id});
    }
}

void RoutineScheduler::CancelAll() {
    std::vector<uint64_t> all;
    for (const auto& [id, entry] : entries) {
        all.push_back(id);
    }
    for (uint64_t id : all) {
        Cancel({id});
    }
}

// An entry cancelled while it runs stays in the map until it suspends, but is not counted.
size_t RoutineScheduler::PendingCount() const {
    return static_cast<size_t>(std::count_if(
        entries.begin(), entries.end(), [](const auto& item) { return !item.second.cancelled; }));
}

void RoutineScheduler::Erase(uint64_t id) {
    auto found = entries.find(id);
    if (found == entries.end()) {
        return;
    }
    Routine::Handle coroutine = found->second.coroutine;
    entries.erase(found);
    // Destroying the frame runs the destructors of the routine's locals,
    // which may cancel other routines: the entry is gone first.
    if (coroutine) {
        coroutine.destroy();
    }
}

// The frame test comes before the wait itself, so an entry scheduled in frame 7 can run in frame 8
// at the earliest, even with zero delay. A wait on an empty condition counts as due, since calling
// an empty std::function would throw.
bool RoutineScheduler::IsDue(Entry& entry, const TimeState& time) const {
    if (entry.cancelled || time.frameCount <= entry.scheduledFrame) {
        return false;
    }
    switch (entry.wait) {
        case RoutineWait::NextFrame:
            return true;
        case RoutineWait::ScaledSeconds:
            return time.time >= entry.wakeTime;
        case RoutineWait::RealtimeSeconds:
            return time.unscaledTime >= entry.wakeTime;
        case RoutineWait::Until:
            return !entry.condition || entry.condition();
    }
    return false;
}

// The wake time is on the clock that IsDue compares with: a real-time wait of 2 seconds begun at
// unscaledTime 30 wakes at 32, whatever the scaled time is. The new sequence number places this
// wait behind the ones scheduled before it when their keys are equal.
void RoutineScheduler::ScheduleNextWait(Entry& entry, const TimeState& time) {
    const Routine::promise_type& promise = entry.coroutine.promise();
    entry.wait = promise.wait;
    entry.scheduledAt = time.time;
    entry.scheduledFrame = time.frameCount;
    entry.sequence = nextSequence++;
    entry.condition = promise.condition;
    switch (entry.wait) {
        case RoutineWait::ScaledSeconds:
            entry.wakeTime = time.time + std::max(0.0, promise.seconds);
            break;
        case RoutineWait::RealtimeSeconds:
            entry.wakeTime = time.unscaledTime + std::max(0.0, promise.seconds);
            break;
        case RoutineWait::NextFrame:
        case RoutineWait::Until:
            entry.wakeTime = time.time;
            break;
    }
}

void RoutineScheduler::Resume(uint64_t id, Entry& entry, const TimeState& time) {
    // A running routine may start another, which resumes inside this call, so the outer id is put
    // back afterwards.
    const uint64_t outer = runningId;
    runningId = id;
    if (entry.coroutine) {
        // Drops the condition of the last wait. Otherwise ScheduleNextWait would copy it again,
        // with its captures, for a wait that doesn't use it.
        entry.coroutine.promise().condition = nullptr;
        entry.coroutine.resume();
    } else if (entry.action) {
        try {
            entry.action();
        } catch (const std::exception& error) {
            Log::Error(fmt::format("A delayed action failed: {}", error.what()));
        } catch (...) {
            Log::Error("A delayed action failed");
        }
    }
    runningId = outer;
    // The entry reference is still good: std::map nodes do not move, and an
    // entry that is running is only marked when cancelled.
    if (entry.cancelled || !entry.coroutine || entry.coroutine.done()) {
        Erase(id);
        return;
    }
    ScheduleNextWait(entry, time);
}

// Works in two steps: first it collects what is due, then it runs that in order. What is started
// or waits anew during the second step isn't in the list and is left for a later frame.
void RoutineScheduler::RunDue(const TimeState& time) {
    struct Due {
        double key;
        uint64_t sequence;
        uint64_t id;
    };
    // Conditions of WaitUntil may start or cancel routines, so the map is not
    // walked while they run.
    std::vector<uint64_t> ids;
    ids.reserve(entries.size());
    for (const auto& [id, entry] : entries) {
        ids.push_back(id);
    }
    std::vector<Due> due;
    for (uint64_t id : ids) {
        auto found = entries.find(id);
        if (found == entries.end()) {
            continue;
        }
        Entry& entry = found->second;
        if (IsDue(entry, time)) {
            // Keys must share the scaled clock. A real-time wake time can't be compared with it,
            // so such waits sort by the scaled time at which they began, as do NextFrame and
            // Until. A scaled wait due at 10.5 thus runs before a NextFrame begun at 10.6.
            const double key =
                entry.wait == RoutineWait::ScaledSeconds ? entry.wakeTime : entry.scheduledAt;
            due.push_back({key, entry.sequence, id});
        }
    }
    std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
        return a.key != b.key ? a.key < b.key : a.sequence < b.sequence;
    });
    for (const Due& item : due) {
        // Looked up again by id, since a routine that ran earlier in this loop may have cancelled
        // this one and freed its entry.
        auto found = entries.find(item.id);
        if (found == entries.end() || found->second.cancelled) {
            continue;
        }
        Resume(item.id, found->second, time);
    }
}

RoutineHandle Routines::Start(Routine routine) {
    Runtime& runtime = Runtime::Current();
    return runtime.routines.Start(std::move(routine), nullptr, runtime.time);
}

RoutineHandle Routines::Invoke(std::function<void()> action, float delaySeconds) {
    Runtime& runtime = Runtime::Current();
    return runtime.routines.Schedule(std::move(action), delaySeconds, nullptr, runtime.time);
}

void Routines::Cancel(RoutineHandle handle) {
    Runtime::Current().routines.Cancel(handle);
}

}  // namespace Engine
