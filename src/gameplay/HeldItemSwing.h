#pragma once

namespace Delvemark {

// The swing of the held tool or block: one pass of `seconds`, restarted by
// the player while the button is held. It stands where an animator with a
// swing clip would, keeping only what the player's rules read of one.
class HeldItemSwing {
public:
    float seconds = 0.3f;
    bool enabled = false;

    void Restart() { time = 0.0f; }
    // Advances while enabled; true in the frame the pass reaches its end.
    bool Advance(float deltaTime);
    // 0 at the start of a pass, 1 at its end and beyond once it has finished.
    float NormalizedTime() const { return seconds > 0.0f ? time / seconds : 1.0f; }
    bool IsInTransition() const { return false; }
    // The swing's angle in degrees at this moment: down and back up again.
    float Angle() const;

private:
    float time = 0.0f;
};

}  // namespace Delvemark
