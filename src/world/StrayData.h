#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "world/BlockType.h"
#include "world/Direction.h"

namespace Delvemark {

// Writes aimed at a chunk that does not exist yet or has not generated its
// terrain, kept under the destination chunk (local coordinates) and replayed
// just before it generates. Memory only: never saved.
struct RawBlockData {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    BlockType data = BlockType::Uncalculated;
    bool overwriteExisting = false;
};

struct RawDirectionData {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    Direction data = Direction::Top;
};

struct RawOffsetAndScaleData {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    glm::vec3 offset{0.0f};
    float scale = 0.0f;
};

}  // namespace Delvemark
