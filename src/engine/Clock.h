#pragma once

#include <chrono>

namespace Engine {

// Where the frame loop gets its time from.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the clock started, sampled at the start of a frame.
    virtual double BeginFrame() = 0;
    // Seconds since the clock started, right now.
    virtual double Now() const = 0;
};

// Wall-clock time for play.
class RealClock final : public Clock {
public:
    RealClock() : start(std::chrono::steady_clock::now()) {}
    double BeginFrame() override { return Now(); }
    double Now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

private:
    std::chrono::steady_clock::time_point start;
};

// Every frame lasts exactly `step` seconds: tests and reproducible runs.
class FixedClock final : public Clock {
public:
    explicit FixedClock(double step = 1.0 / 60.0) : step(step) {}
    double BeginFrame() override {
        if (started) {
            now += step;
        }
        started = true;
        return now;
    }
    double Now() const override { return now; }
    void SetStep(double seconds) { step = seconds; }

private:
    double step;
    double now = 0.0;
    bool started = false;
};

}  // namespace Engine
