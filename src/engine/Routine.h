#pragma once

#include <coroutine>
#include <functional>
#include <utility>

namespace Engine {

enum class RoutineWait { NextFrame, ScaledSeconds, RealtimeSeconds, Until };

// A timed routine, written as a C++ coroutine that waits with co_await:
//
//   Routine Grow(Index position) {            // parameters by value
//       co_await WaitForSeconds(growTime);    // scaled game time
//       ...
//       co_await NextFrame();
//   }
//   StartRoutine(Grow(position));
//
// It runs at once up to its first wait, then on the main thread after the
// frame's Update, in the order the waits fall due. A routine started by a
// component ends when that component is destroyed; take parameters by value,
// since a reference parameter may dangle by the time it resumes.
class Routine {
public:
    struct promise_type {
        RoutineWait wait = RoutineWait::NextFrame;
        double seconds = 0.0;
        std::function<bool()> condition;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        // Logs the error; the routine ends there.
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    // Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(handle, {}); }

private:
    explicit Routine(Handle handle) : handle(handle) {}
    void Reset() {
        if (handle) {
            handle.destroy();
            handle = {};
        }
    }
    Handle handle;
};

// Resumes on the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle routine) const noexcept {
        routine.promise().wait = RoutineWait::NextFrame;
    }
    void await_resume() const noexcept {}
};

// Resumes on the first frame at least `seconds` of scaled game time later
// (never in the same frame, even for zero).
struct WaitForSeconds {
    explicit WaitForSeconds(float seconds) : seconds(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle routine) const noexcept {
        routine.promise().wait = RoutineWait::ScaledSeconds;
        routine.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
    float seconds;
};

// As WaitForSeconds, but in real time: unaffected by the time scale.
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float seconds) : seconds(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle routine) const noexcept {
        routine.promise().wait = RoutineWait::RealtimeSeconds;
        routine.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
    float seconds;
};

// Resumes on the first later frame on which the condition holds.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> condition) : condition(std::move(condition)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle routine) noexcept {
        routine.promise().wait = RoutineWait::Until;
        routine.promise().condition = std::move(condition);
    }
    void await_resume() const noexcept {}
    std::function<bool()> condition;
};

}  // namespace Engine
