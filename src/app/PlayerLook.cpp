/*
 * Turns the player's view into pitch and yaw and finds the block it points at. The eyes are the
 * main camera when there is one and the player's own body otherwise, so a player without a camera
 * still gets an answer. For the block, position and direction go into a walk through the grid,
 * which asks the chunk manager for one cell's type at a time until a targetable block turns up or
 * the range runs out. Nothing is kept between calls.
 */
#include "app/PlayerLook.h"
#include "framework/BrenMaths.h"

#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Transform.h"
#include "gameplay/MouseLook.h"
#include "gameplay/Player.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"

namespace Delvemark::App {
namespace {

constexpr float DegreesPerRadian = 57.29578f;
// How far the player reaches to dig and place.
constexpr float InteractionRange = 4.0f;

glm::vec3 EyeDirection(const Player& player) {
    return player.mainCamera != nullptr ? player.mainCamera->forward()
                                        : player.transform().forward();
}

glm::vec3 EyePosition(const Player& player) {
    return player.mainCamera != nullptr ? player.mainCamera->position() : player.Position();
}

BlockType BlockAt(const ChunkManager& manager, const Index& at) {
    const int32_t width = manager.chunkWidth;
    const int32_t height = manager.chunkHeight;
    // Rounding down keeps negative coordinates in the right chunk: at width 16, x = -1 gives chunk
    // -1 and local x 15, where plain division would give chunk 0 and local x -1.
    const Index chunkIndex(BrennixFramework::BrenMaths::FloorDivide(at.x, width),
                           BrennixFramework::BrenMaths::FloorDivide(at.y, height),
                           BrennixFramework::BrenMaths::FloorDivide(at.z, width));
    const std::shared_ptr<Chunk> chunk = manager.GetChunk(Index(0, 0, 0), chunkIndex);
    if (!chunk) {
        return BlockType::Uncalculated;
    }
    return chunk->GetBlockTypeSimple(at.x - chunkIndex.x * width, at.y - chunkIndex.y * height,
                                     at.z - chunkIndex.z * width);
}

bool Targetable(BlockType type) {
    return !IsEmptyBlockType(type) && type != BlockType::Water &&
           type != BlockType::PlayerPlacedWater;
}

}  // namespace

PlayerLook PlayerLook::Towards(const Player& player, const glm::vec3& point) {
    const glm::vec3 towards = point - EyePosition(player);
    const float length = glm::length(towards);
    // Written as a negated test so that a NaN length ends up here too, along with a point exactly
    // at the eyes, which has no direction; both keep the current look.
    if (!(length > 0.0f)) {
        return Of(player);
    }
    return FromDirection(towards / length);
}

PlayerLook PlayerLook::Of(const Player& player) {
    return FromDirection(EyeDirection(player));
}

PlayerLook PlayerLook::FromDirection(const glm::vec3& forward) {
    PlayerLook look;
    // Rounding can push y just past 1, where asin gives NaN, hence the clamp. A forward y of -0.5
    // gives pitch 30, and a forward of (1, 0, 0) gives yaw 90.
    look.pitchDegrees = -std::asin(std::clamp(forward.y, -1.0f, 1.0f)) * DegreesPerRadian;
    look.yawDegrees = std::atan2(forward.x, forward.z) * DegreesPerRadian;
    return look;
}

float PlayerLook::DegreesPerPixel(const Player& player) {
    for (const BrennixFramework::MouseLook* look : player.mouseInput) {
        if (look != nullptr) {
            return look->sensitivityX * Engine::InputState::MouseAxisPerPixel;
        }
    }
    return 0.0f;
}

std::optional<LookedAtBlock> PlayerLook::BlockLookedAt(const Player& player) {
    if (player.world.chunkManager == nullptr) {
        return std::nullopt;
    }
    return FirstBlockAlong(*player.world.chunkManager, EyePosition(player), EyeDirection(player),
                           InteractionRange);
}

// Steps from cell to cell along the ray; block (x, y, z) fills the cube of
// side 1 centred on (x, y, z).
std::optional<LookedAtBlock> PlayerLook::FirstBlockAlong(const ChunkManager& manager,
                                                         const glm::vec3& origin,
                                                         const glm::vec3& direction, float range) {
    const float length = glm::length(direction);
    // One NaN or infinite coordinate makes the sum non-finite, and such a value must not reach the
    // casts to int below.
    if (!(length > 0.0f) || !std::isfinite(origin.x + origin.y + origin.z)) {
        return std::nullopt;
    }
    const glm::vec3 ray = direction / length;
    // Cells are centred on whole numbers, so the half shift lets floor find them: x = 2.6 becomes
    // 3.1, cell 3, which spans 2.5 to 3.5.
    const glm::vec3 start = origin + glm::vec3(0.5f);
    glm::ivec3 cell(static_cast<int>(std::floor(start.x)), static_cast<int>(std::floor(start.y)),
                    static_cast<int>(std::floor(start.z)));
    glm::ivec3 step(0);
    // An axis the ray does not move along keeps infinity, so its border is not picked as the
    // nearest.
    glm::vec3 next(std::numeric_limits<float>::infinity());
    glm::vec3 delta(std::numeric_limits<float>::infinity());
    for (int axis = 0; axis < 3; axis++) {
        if (ray[axis] > 0.0f) {
            step[axis] = 1;
            delta[axis] = 1.0f / ray[axis];
            // Distance along the ray to the first border on this axis: start 3.1 with ray 0.5
            // gives delta 2 and next (4 - 3.1) * 2 = 1.8.
            next[axis] = (static_cast<float>(cell[axis]) + 1.0f - start[axis]) * delta[axis];
        } else if (ray[axis] < 0.0f) {
            step[axis] = -1;
            delta[axis] = -1.0f / ray[axis];
            next[axis] = (start[axis] - static_cast<float>(cell[axis])) * delta[axis];
        }
    }
    float travelled = 0.0f;
    // The distance is where the ray enters the cell, so the cell holding the origin is tested
    // first, at 0, and a block entered exactly at the range still counts.
    while (travelled <= range) {
        const Index at(cell.x, cell.y, cell.z);
        const BlockType type = BlockAt(manager, at);
        if (Targetable(type)) {
            return LookedAtBlock{type, at};
        }
        int axis = 0;
        if (next.y < next[axis]) {
            axis = 1;
        }
        if (next.z < next[axis]) {
            axis = 2;
        }
        travelled = next[axis];
        next[axis] += delta[axis];
        cell[axis] += step[axis];
    }
    return std::nullopt;
}

}  // namespace Delvemark::App
