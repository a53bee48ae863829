/*
 * Averages frame times over windows of at least half a second, publishing both figures together
 * when a window fills and then starting afresh.
 */
#include "app/FrameRateCounter.h"

#include <cmath>

namespace Delvemark::App {

void FrameRateCounter::AddFrame(float unscaledDeltaSeconds) {
    // A single NaN added to elapsed would stay there, and no window would ever fill again.
    if (!std::isfinite(unscaledDeltaSeconds) || unscaledDeltaSeconds < 0.0f) {
        return;
    }
    elapsed += unscaledDeltaSeconds;
    frames++;
    if (elapsed >= WindowSeconds) {
        // 30 frames in 0.5 seconds give 60 frames per second and about 16.7 ms.
        framesPerSecond = static_cast<float>(frames) / elapsed;
        millisecondsPerFrame = elapsed * 1000.0f / static_cast<float>(frames);
        elapsed = 0.0f;
        frames = 0;
    }
}

}  // namespace Delvemark::App
