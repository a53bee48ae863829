#pragma once

#include <cstdint>

namespace Engine {

// Names one timed routine; stays valid (and harmless) after it ended.
struct RoutineHandle {
    uint64_t id = 0;

    bool IsValid() const { return id != 0; }
    // True while the routine waits to run again.
    bool IsRunning() const;
    // Stops it; does nothing when it already ended.
    void Cancel() const;
};

}  // namespace Engine
