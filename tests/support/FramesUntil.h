#pragma once

#include <chrono>
#include <functional>

namespace TestSupport {

// Runs `frame` until `done` holds; false once `seconds` of real time have
// passed without it. The limit only keeps a broken build from hanging.
inline bool RunFramesUntil(const std::function<bool()>& done, double seconds,
                           const std::function<void()>& frame) {
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(seconds));
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        frame();
    }
    return true;
}

}  // namespace TestSupport
