#include "gameplay/HeldItemSwing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Delvemark {
namespace {

// How far the held item dips forward at the middle of a swing.
constexpr float SwingDegrees = 40.0f;

}  // namespace

bool HeldItemSwing::Advance(float deltaTime) {
    if (!enabled || !(deltaTime > 0.0f)) {
        return false;
    }
    const bool wasRunning = NormalizedTime() < 1.0f;
    time += deltaTime;
    return wasRunning && NormalizedTime() >= 1.0f;
}

float HeldItemSwing::Angle() const {
    if (!enabled) {
        return 0.0f;
    }
    const float t = std::clamp(NormalizedTime(), 0.0f, 1.0f);
    return SwingDegrees * std::sin(std::numbers::pi_v<float> * t);
}

}  // namespace Delvemark
