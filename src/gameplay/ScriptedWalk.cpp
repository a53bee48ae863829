/*
 * Walks an object along a list of legs by turning elapsed time into a distance and spending it leg
 * by leg, so one long step can pass several corners. The current leg and the distance covered on
 * it carry over between calls. Each leg follows the heading left by the turn before it, and
 * Velocity derives its direction from that same heading.
 */
#include "gameplay/ScriptedWalk.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/MathHelpers.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace Delvemark {

std::vector<WalkLeg> ScriptedWalk::DefaultRoute() {
    return {{200.0f, 90.0f}};
}

void ScriptedWalk::Update() {
    Advance(Engine::Time::deltaTime());
}

void ScriptedWalk::Advance(float seconds) {
    // The negated comparisons also reject values that are not numbers.
    if (finished || legs.empty() || !(seconds > 0.0f) || !(blocksPerSecond > 0.0f)) {
        return;
    }
    float remaining = blocksPerSecond * seconds;
    // A leg of length 0 only turns; the count bounds a route of nothing but turns.
    for (size_t steps = 0; remaining > 0.0f && steps <= 2 * legs.size(); steps++) {
        const WalkLeg& current = legs[leg];
        // Stops at the corner. With 5 blocks to spend at 198 of a 200-block leg, 2 finish the leg
        // and the other 3 follow the new heading.
        const float step = std::min(remaining, current.distance - legDistance);
        if (step > 0.0f) {
            glm::vec3 ahead = transform().forward();
            // Dropping the height and normalizing keeps the full step length when the object is
            // pitched. A vertical heading leaves a zero vector, which cannot be normalized.
            ahead.y = 0.0f;
            if (glm::length(ahead) > 0.0f) {
                transform().Translate(glm::normalize(ahead) * step);
            }
            legDistance += step;
            distanceWalked += step;
            remaining -= step;
        }
        if (legDistance < current.distance) {
            break;
        }
        // Turning comes before the end-of-route test, so a route that does not repeat still ends
        // with its last turn made.
        Turn(current.turnDegrees);
        legDistance = 0.0f;
        leg += 1;
        if (leg == legs.size()) {
            leg = 0;
            if (!repeat) {
                finished = true;
                return;
            }
        }
    }
}

glm::vec3 ScriptedWalk::Velocity() const {
    if (!enabled() || finished || legs.empty()) {
        return glm::vec3(0.0f);
    }
    glm::vec3 ahead = transform().forward();
    ahead.y = 0.0f;
    return glm::length(ahead) > 0.0f ? glm::normalize(ahead) * blocksPerSecond : glm::vec3(0.0f);
}

void ScriptedWalk::Turn(float degrees) {
    // Multiplying from the left turns about the world's vertical axis, even if the object is
    // pitched.
    transform().SetRotation(Engine::MathHelpers::AngleAxis(degrees, Engine::MathHelpers::Up) *
                            transform().rotation());
}

}  // namespace Delvemark
