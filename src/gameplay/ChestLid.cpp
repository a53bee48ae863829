#include "gameplay/ChestLid.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include "engine/Time.h"
#include "engine/Transform.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"

namespace Delvemark {

bool ChestLid::IsOpenedChest(BlockType type) {
    return type == BlockType::OpenedOakChest || type == BlockType::OpenedStoneChest;
}

void ChestLid::Update() {
    Swing(Engine::Time::deltaTime());
}

void ChestLid::Swing(float deltaTime) {
    const ChunkManager* chunks = world ? world->chunks : nullptr;
    if (chunks == nullptr) {
        return;
    }
    // The lid stands at its chest's cell centre; rounding finds the cell
    // even when the position has drifted by a rounding error.
    const glm::vec3 position = transform().position();
    const Index cell(static_cast<int32_t>(std::lround(position.x)),
                     static_cast<int32_t>(std::lround(position.y)),
                     static_cast<int32_t>(std::lround(position.z)));
    const std::shared_ptr<Chunk> chunk = chunks->GetChunkAtPosition(cell.ToVector3());
    if (!chunk) {
        return;
    }
    const Index local(cell.x - chunk->indexX, cell.y - chunk->indexY, cell.z - chunk->indexZ);
    const float target = IsOpenedChest(chunk->GetBlockType(local)) ? OpenDegrees : 0.0f;
    const float step = DegreesPerSecond * std::max(deltaTime, 0.0f);
    angle = angle < target ? std::min(target, angle + step) : std::max(target, angle - step);
    // The chest's model is turned by its direction's matrix; so is its lid.
    // An upside-down direction mirrors, which no rotation can: the lid then
    // keeps the upright chest's turn.
    const int32_t direction = std::abs(static_cast<int32_t>(chunk->GetBlockDirection(local)));
    transform().SetRotation(glm::quat_cast(glm::mat3(chunks->GetDirectionMatrix(direction))));
    if (leaf != nullptr) {
        // Raising the lid's front turns it back about the hinge's x axis.
        leaf->SetLocalRotation(glm::angleAxis(glm::radians(-angle), glm::vec3(1.0f, 0.0f, 0.0f)));
    }
}

}  // namespace Delvemark
