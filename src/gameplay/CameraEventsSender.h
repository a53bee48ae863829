#pragma once

#include <memory>
#include <optional>

#include <glm/vec3.hpp>

#include "engine/SingletonComponent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsLayers.h"
#include "gameplay/BlockEventTable.h"
#include "world/Block.h"
#include "world/BlockInfo.h"
#include "world/ChunkServices.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace Delvemark {

class Chunk;
class ChunkMeshCollider;

// Every frame, casts a ray from the camera, finds the block under the
// crosshair, frames it with the selection box and hands it to the behaviour
// of its event type, which turns the mouse buttons into hits and placements.
// It is also the lookup of those behaviours for the world's own block
// operations.
//
// Disabled until the player has spawned. Main thread only.
class CameraEventsSender : public Engine::SingletonComponent<CameraEventsSender>,
                           public BlockBehaviours {
public:
    float interactionRange = 4.0f;
    // The selection box; its configured scale is the behaviours' selector scale. Not owned.
    Engine::GameObject* selectedBlockMesh = nullptr;
    // Where the ray starts and points; the main camera when not set. Not owned.
    Engine::Transform* eye = nullptr;
    // The behaviours by event type; the shared table when not set. Not owned.
    BlockEventTable* eventData = nullptr;

    Engine::RaycastHit lastRaycastHit;
    // The chunk of the last hit, resolved anew by every cast: a chunk kept
    // from an earlier cast may have been unloaded since.
    std::shared_ptr<Chunk> lastChunkHit;
    const ChunkMeshCollider* lastMeshTriggerHit = nullptr;
    // "World" and "MOBs"; with the trigger layer for the look, so water and
    // ladders can be looked at.
    Engine::LayerMask layerMask;
    Engine::LayerMask transparentLayerMask;

    CameraEventsSender();

    void Start() override;
    void Update() override;

    // The behaviour of a definition's event type; none for the type Last
    // and for the event type None.
    BlockBehaviour* GetEventsForBlock(const Block& data) override;
    BlockEvents* GetBlockEvents(const Block& data);

    std::optional<BlockInfo> RayCastBlocks(const glm::vec3& origin, const glm::vec3& direction,
                                           float range, bool ignoreTransparent);
    // The block a ray hit names: the cell behind the face of the chunk
    // collider that was hit, overflow-corrected.
    std::optional<BlockInfo> BlockFromHit(const Engine::RaycastHit& hit);
    // The look of one frame at that block (none: the ray found nothing).
    void LookAt(std::optional<BlockInfo> block);
    // The block the last look settled on, after the redirections.
    const std::optional<BlockInfo>& LookedAtBlock() const { return lookedAt; }

private:
    void HideSelection();
    std::optional<BlockInfo> lookedAt;
};

}  // namespace Delvemark
