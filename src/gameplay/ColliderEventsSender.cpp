#include "gameplay/ColliderEventsSender.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "gameplay/CharacterMotor.h"
#include "world/Block.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"

namespace Delvemark {

void ColliderEventsSender::Start() {
    if (motor == nullptr) {
        motor = gameObject().GetComponent<Moving::CharacterMotor>();
    }
}

void ColliderEventsSender::Update() {
    if (chunkManager == nullptr || motor == nullptr) {
        return;
    }
    const Index at(transform().position());
    const std::shared_ptr<Chunk> chunk = chunkManager->GetChunkAtPosition(transform().position());
    if (!chunk) {
        return;
    }
    const Index local = at - Index(chunk->indexX, chunk->indexY, chunk->indexZ);
    const Block& block = chunk->GetBlock(local);
    const bool entered = chunk != lastChunk.lock() || !(local == lastIndex);
    lastIndex = local;
    lastChunk = chunk;
    switch (block.eventType) {
        case BlockEventType::None:
            motor->SetIsSwimming(false);
            break;
        case BlockEventType::Water:
            // Cells above the ground that generation never touched are air too.
            if (entered && !IsEmptyBlockType(chunk->GetBlockType(local.x, local.y + 1, local.z))) {
                motor->SetIsSwimming(true);
            }
            break;
        case BlockEventType::Ladder:
            if (entered) {
                motor->SetIsClimbing(true);
            }
            break;
        default:
            break;
    }
}

}  // namespace Delvemark
