#pragma once

#include <atomic>
#include <cstdint>

#include <glm/vec3.hpp>

#include "world/Direction.h"

namespace Delvemark {

// Which way a block placed by the player faces: the compass direction
// closest to where the camera looks (scanning left, right, forward, back; a
// later one wins only when strictly closer, so ties go to the left), turned
// into the side of the block that faces the player, and negated while the
// player looks steeply up.
Direction FacingFor(const glm::vec3& cameraDirection, bool invertFrontAndBack);

// The facing of the last frame, as the main thread saw it, for any thread:
// blocks written by the world's workers read it while the main thread turns
// the player. Both variants are worked out together and published as one
// value, so a reader never sees half of an update.
class PublishedFacing {
public:
    // Main thread.
    void Publish(const glm::vec3& cameraDirection);
    // Any thread.
    Direction Get(bool invertFrontAndBack) const;

private:
    // The plain facing in the low byte, the inverted one in the next, both
    // as signed bytes. Until the first publication: looking along +z.
    std::atomic<uint32_t> packed{Pack(Direction::Front, Direction::Back)};

    static constexpr uint32_t Pack(Direction plain, Direction inverted) {
        return (static_cast<uint32_t>(static_cast<uint8_t>(static_cast<int8_t>(plain)))) |
               (static_cast<uint32_t>(static_cast<uint8_t>(static_cast<int8_t>(inverted))) << 8);
    }
};

}  // namespace Delvemark
