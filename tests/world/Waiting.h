#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

namespace TestSupport {

// Waits for a condition another thread brings about. The limit only keeps a
// broken build from hanging; it is not a timing requirement.
inline bool WaitUntil(const std::function<bool()>& condition) {
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// A stretch of real time over which a test counts how often a resting
// thread woke. A loaded machine may stretch the stretch well past what was
// planned, and a thread that rests properly wakes proportionally more often
// in it, so limits are scaled by how long the window really lasted.
class CountingWindow {
public:
    explicit CountingWindow(std::chrono::milliseconds planned)
        : planned(planned), start(std::chrono::steady_clock::now()) {}

    // Sleeps out the planned time (or what is left of it).
    void SleepOut() const { std::this_thread::sleep_until(start + planned); }
    void Close() { end = std::chrono::steady_clock::now(); }

    // `limit` for the planned length, scaled up when the window ran longer.
    uint64_t Scaled(uint64_t limit) const {
        const double stretch = std::max(1.0, std::chrono::duration<double>(end - start).count() /
                                                 std::chrono::duration<double>(planned).count());
        return static_cast<uint64_t>(static_cast<double>(limit) * stretch + 0.5);
    }

private:
    std::chrono::milliseconds planned;
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point end = start;
};

}  // namespace TestSupport
