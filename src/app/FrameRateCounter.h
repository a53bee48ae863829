#pragma once

namespace Delvemark::App {

// Frames per second over short windows, so the figure is steady enough to
// read yet follows changes within a fraction of a second.
class FrameRateCounter {
public:
    static constexpr float WindowSeconds = 0.5f;

    void AddFrame(float unscaledDeltaSeconds);
    // 0 until the first window has passed.
    float FramesPerSecond() const { return framesPerSecond; }
    float MillisecondsPerFrame() const { return millisecondsPerFrame; }

private:
    float elapsed = 0.0f;
    int frames = 0;
    float framesPerSecond = 0.0f;
    float millisecondsPerFrame = 0.0f;
};

}  // namespace Delvemark::App
