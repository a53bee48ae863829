#pragma once

#include <cstddef>
#include <vector>

#include "engine/Component.h"
#include "gameplay/PlayerMotor.h"

namespace Delvemark {

// One stretch of a scripted walk: so many blocks straight ahead, then a
// turn about the vertical axis (positive turns right, towards +x from +z).
struct WalkLeg {
    float distance = 0.0f;
    float turnDegrees = 0.0f;
};

// Walks the object it sits on (the player) along a fixed route at a fixed
// speed, level, turning between legs: the player of headless runs, tests
// and benchmarks. Enabled by the player when it gets control.
class ScriptedWalk : public Engine::CloneableComponent<ScriptedWalk>, public PlayerMotor {
public:
    float blocksPerSecond = 10.0f;
    std::vector<WalkLeg> legs;
    // Start again with the first leg after the last one.
    bool repeat = true;

    // A square: 200 blocks straight, a quarter turn to the right, and again.
    static std::vector<WalkLeg> DefaultRoute();

    void Update() override;
    // Moves along the route as if `seconds` had passed.
    void Advance(float seconds);

    float DistanceWalked() const { return distanceWalked; }

    // ---- PlayerMotor
    void SetMotorEnabled(bool enabled) override { SetEnabled(enabled); }
    bool MotorEnabled() const override { return enabled(); }
    // Level, along the body's heading, while it walks.
    glm::vec3 Velocity() const override;
    bool Finished() const { return finished; }

private:
    void Turn(float degrees);

    size_t leg = 0;
    float legDistance = 0.0f;
    float distanceWalked = 0.0f;
    bool finished = false;
};

}  // namespace Delvemark
