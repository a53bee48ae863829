/*
 * Turns the camera's direction into a block facing and passes it between threads. Publishing works
 * out the plain and the inverted facing from the same direction and stores them as one atomic
 * word; reading picks one byte of that word and never recomputes anything.
 */
#include "gameplay/PlayerFacing.h"

#include <array>
#include <cmath>

#include <glm/geometric.hpp>

namespace Delvemark {
namespace {

// Above this the camera looks steeply up.
constexpr float LookingUp = 0.75f;

}  // namespace

Direction FacingFor(const glm::vec3& cameraDirection, bool invertFrontAndBack) {
    static constexpr std::array<glm::vec3, 4> compass{
        glm::vec3(-1.0f, 0.0f, 0.0f), glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f),
        glm::vec3(0.0f, 0.0f, -1.0f)};
    size_t best = 0;
    float bestDot = glm::dot(compass[0], cameraDirection);
    for (size_t i = 1; i < compass.size(); i++) {
        const float dot = glm::dot(compass[i], cameraDirection);
        // Strictly greater keeps the earlier entry on a tie: (0.7, 0, 0.7) scores -0.7, 0.7, 0.7,
        // -0.7, so +x wins and the facing is Left.
        if (dot > bestDot) {
            bestDot = dot;
            best = i;
        }
    }
    Direction facing = Direction::Right;
    switch (best) {
        case 0:
            facing = Direction::Right;
            break;
        case 1:
            facing = Direction::Left;
            break;
        case 2:
            facing = invertFrontAndBack ? Direction::Back : Direction::Front;
            break;
        default:
            facing = invertFrontAndBack ? Direction::Front : Direction::Back;
            break;
    }
    // Only up is tested, not down. (0, 0.8, 0.6) picks +z, hence Front, and returns it negated.
    if (cameraDirection.y > LookingUp) {
        return static_cast<Direction>(-static_cast<int32_t>(facing));
    }
    return facing;
}

void PublishedFacing::Publish(const glm::vec3& cameraDirection) {
    packed.store(Pack(FacingFor(cameraDirection, false), FacingFor(cameraDirection, true)),
                 std::memory_order_release);
}

Direction PublishedFacing::Get(bool invertFrontAndBack) const {
    const uint32_t value = packed.load(std::memory_order_acquire);
    const auto byte = static_cast<uint8_t>(invertFrontAndBack ? value >> 8 : value);
    // The step through int8_t restores the sign: a stored -1 is byte 255 and would otherwise come
    // back as 255.
    return static_cast<Direction>(static_cast<int8_t>(byte));
}

}  // namespace Delvemark
