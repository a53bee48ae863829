/*
 * Samples the block at the player's position on each update and hands it, with the motor wrapped
 * as a BlockOccupant, to that block's behaviour as an enter or a stay. The last cell and chunk are
 * kept between updates to tell the two apart.
 */
#include "gameplay/ColliderEventsSender.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "gameplay/BlockEventTable.h"
#include "gameplay/CameraEventsSender.h"
#include "gameplay/CharacterMotor.h"
#include "world/Block.h"
#include "world/BlockInfo.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"

namespace Delvemark {

namespace {

class MotorOccupant final : public BlockOccupant {
public:
    explicit MotorOccupant(Moving::CharacterMotor& motor) : motor(motor) {}
    void SetIsSwimming(bool swimming) override { motor.SetIsSwimming(swimming); }
    void SetIsClimbing(bool climbing) override { motor.SetIsClimbing(climbing); }

private:
    Moving::CharacterMotor& motor;
};

BlockEvents* EventsFor(const Block& block) {
    // The camera's sender, when there is one, decides alone: a null answer from it does not fall
    // back to the shared table.
    if (CameraEventsSender* camera = CameraEventsSender::Instance) {
        return camera->GetBlockEvents(block);
    }
    return BlockEventTable::Shared().Find(block);
}

}  // namespace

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
    std::shared_ptr<Chunk> chunk = chunkManager->GetChunkAtPosition(transform().position());
    if (!chunk) {
        return;
    }
    BlockInfo block(at - Index(chunk->indexX, chunk->indexY, chunk->indexZ), chunk, true);
    if (!block.chunk) {
        return;
    }
    // Indices are local to a chunk, so the same index in another chunk is a different cell and the
    // chunk has to be compared too.
    const bool entered = block.chunk != lastChunk.lock() || !(block.index == lastIndex);
    lastIndex = block.index;
    MotorOccupant occupant(*motor);
    if (BlockEvents* events = EventsFor(block.GetBlock())) {
        if (entered) {
            events->OnBlockEnter(occupant, block);
        } else {
            events->OnBlockStay(occupant, block);
        }
        lastChunk = block.chunk;
    } else {
        // Only swimming ends here; climbing is left as it was.
        motor->SetIsSwimming(false);
    }
}

}  // namespace Delvemark
