#pragma once

#include <memory>

#include "engine/Component.h"
#include "world/Index.h"

namespace Moving {
class CharacterMotor;
}

namespace Delvemark {

class Chunk;
class ChunkManager;

// Tells the character motor which block the player is in, every frame:
// water with anything but air above it makes the player swim, stepping into
// a ladder's cell makes it climb, and a cell whose block has no behaviour
// (air) ends swimming. The top layer of a lake, with air above, neither
// starts nor ends swimming. The other blocks' behaviours (doors, crops,
// chests) join with the block behaviours.
//
// On the player's object; its position is the capsule's centre. Main thread only.
class ColliderEventsSender : public Engine::CloneableComponent<ColliderEventsSender> {
public:
    // Not owned; set by the world once it is open.
    const ChunkManager* chunkManager = nullptr;
    // Taken from the object when not configured.
    Moving::CharacterMotor* motor = nullptr;

    void Start() override;
    void Update() override;

private:
    Index lastIndex = Index::Invalid;
    std::weak_ptr<Chunk> lastChunk;
};

}  // namespace Delvemark
