#pragma once

#include <memory>

#include "engine/Component.h"
#include "world/BlockType.h"

namespace Engine {
class Transform;
}

namespace Delvemark {

class ChunkManager;

// What every lid reads: the chests' blocks. The world clears it when it
// goes, since lids may outlive it by a frame.
struct ChestLidWorld {
    const ChunkManager* chunks = nullptr;
};

// The lid of a chest, an object of its own so that it can swing: it stands
// open while the chest under it is in its opened form (its screen is open)
// and falls shut when the chest closes. It sits at the centre of the chest's
// cell and turns with the chest's facing; `leaf` is the part that swings
// about the hinge at the chest's back. Main thread only.
class ChestLid : public Engine::CloneableComponent<ChestLid> {
public:
    // How far an open lid stands back, and how fast it swings, in degrees.
    static constexpr float OpenDegrees = 100.0f;
    static constexpr float DegreesPerSecond = 500.0f;

    std::shared_ptr<const ChestLidWorld> world;
    // The swinging part, a child whose origin is the hinge; not owned.
    Engine::Transform* leaf = nullptr;
    // 0 shut, OpenDegrees open.
    float angle = 0.0f;

    void Update() override;
    // Follows the chest's form and facing by one frame's swing.
    void Swing(float deltaTime);

    static bool IsOpenedChest(BlockType type);
};

}  // namespace Delvemark
