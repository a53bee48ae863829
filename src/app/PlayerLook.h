#pragma once

#include <optional>

#include <glm/vec3.hpp>

#include "world/BlockType.h"
#include "world/Index.h"

namespace Delvemark {
class ChunkManager;
class Player;
}  // namespace Delvemark

namespace Delvemark::App {

struct LookedAtBlock {
    BlockType type = BlockType::Air;
    Index position;
};

// Where the player's eyes point, as scripts and reports name it: degrees,
// positive pitch looking down (as --camera takes them), yaw turning from
// +z towards +x.
struct PlayerLook {
    float pitchDegrees = 0.0f;
    float yawDegrees = 0.0f;

    static PlayerLook Of(const Player& player);
    // The look from the player's eyes at a point.
    static PlayerLook Towards(const Player& player, const glm::vec3& point);
    // The look along a unit direction.
    static PlayerLook FromDirection(const glm::vec3& forward);
    // How far the player's mouse look turns for one pixel of mouse
    // movement; 0 when nothing turns the player.
    static float DegreesPerPixel(const Player& player);
    // The first block in reach along the view that is neither empty nor
    // water, within the player's reach of 4 blocks.
    static std::optional<LookedAtBlock> BlockLookedAt(const Player& player);
    static std::optional<LookedAtBlock> FirstBlockAlong(const ChunkManager& manager,
                                                        const glm::vec3& origin,
                                                        const glm::vec3& direction, float range);
};

}  // namespace Delvemark::App
