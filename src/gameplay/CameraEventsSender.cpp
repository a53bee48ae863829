/*
 * Finds the block in front of the eye each frame and passes it to the behaviour of its event type.
 * Update casts the ray, BlockFromHit turns the collider hit into a chunk and cell, and LookAt
 * follows redirections, filters water and calls the behaviour. The last hit, chunk and collider
 * stay in members until the next cast replaces them.
 */
#include "gameplay/CameraEventsSender.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/physics/PhysicsScene.h"
#include "gameplay/Animal.h"
#include "gameplay/BlockEventHands.h"
#include "gameplay/Player.h"
#include "meshing/ChunkMeshCollider.h"
#include "world/BlockDatabase.h"
#include "world/Chunk.h"

namespace Delvemark {

namespace {

// No hands installed, or nothing held, counts as no bucket.
bool HoldsBucket() {
    if (BlockEvents::hands == nullptr) {
        return false;
    }
    const ItemData* item = BlockEvents::hands->CurrentItem();
    return item != nullptr &&
           (item->type == Enums::ItemType::Bucket || item->type == Enums::ItemType::BucketOfWater);
}

}  // namespace

// The look's mask once named its creature layer "MOBS", which is no layer,
// so the look never reached an animal; both masks name "MOBs".
CameraEventsSender::CameraEventsSender()
    : layerMask(Engine::LayerMask::GetMask({"World", "MOBs"})),
      transparentLayerMask(Engine::LayerMask::GetMask({"World", "Triggers", "MOBs"})) {}

// The scale is read before the box is hidden. Disabling comes last, so something else has to
// enable the component before it looks at blocks.
void CameraEventsSender::Start() {
    if (selectedBlockMesh != nullptr) {
        BlockEvents::BlockSelectorScale = selectedBlockMesh->transform().localScale().x;
    }
    HideSelection();
    SetEnabled(false);
}

void CameraEventsSender::Update() {
    const Engine::Transform* from = eye;
    if (from == nullptr) {
        if (const Engine::Camera* camera = Engine::Camera::Main()) {
            from = &camera->transform();
        }
    }
    if (from == nullptr) {
        return;
    }
    // Passing false picks the mask with the trigger layer, which the look needs for water and
    // ladders.
    LookAt(RayCastBlocks(from->position(), from->forward(), interactionRange, false));
}

BlockEvents* CameraEventsSender::GetBlockEvents(const Block& data) {
    return (eventData != nullptr ? *eventData : BlockEventTable::Shared()).Find(data);
}

BlockBehaviour* CameraEventsSender::GetEventsForBlock(const Block& data) {
    return GetBlockEvents(data);
}

std::optional<BlockInfo> CameraEventsSender::RayCastBlocks(const glm::vec3& origin,
                                                           const glm::vec3& direction, float range,
                                                           bool ignoreTransparent) {
    // Cleared before the cast, so a miss leaves no hit, chunk or collider from an earlier one.
    lastRaycastHit = Engine::RaycastHit();
    lastChunkHit.reset();
    lastMeshTriggerHit = nullptr;
    Engine::RaycastHit hit;
    if (!Engine::Physics::Raycast(origin, direction, hit, range,
                                  ignoreTransparent ? layerMask : transparentLayerMask)) {
        return std::nullopt;
    }
    return BlockFromHit(hit);
}

// Also usable with a hit from another cast: it sets all three last-hit members itself.
std::optional<BlockInfo> CameraEventsSender::BlockFromHit(const Engine::RaycastHit& hit) {
    lastRaycastHit = hit;
    lastChunkHit.reset();
    lastMeshTriggerHit = dynamic_cast<const ChunkMeshCollider*>(hit.collider);
    if (lastMeshTriggerHit != nullptr && lastMeshTriggerHit->chunk != nullptr) {
        // The collider holds a plain pointer, so shared ownership is taken here to keep the chunk
        // alive while the block is used. A chunk already marked as removed counts as not hit.
        std::shared_ptr<Chunk> chunk = lastMeshTriggerHit->chunk->weak_from_this().lock();
        if (chunk && !chunk->IsRemoved()) {
            lastChunkHit = std::move(chunk);
        }
    }
    if (!lastChunkHit) {
        // Nearer than any block the ray would have met: an animal is hit,
        // anything else names nothing.
        Engine::Transform* hitTransform = hit.transform();
        Animal* animal =
            hitTransform != nullptr ? hitTransform->gameObject().GetComponent<Animal>() : nullptr;
        if (animal != nullptr && Player::Instance != nullptr) {
            Player::Instance->HoveringOverAnimal(*animal);
        }
        return std::nullopt;
    }
    // The hit point lies on the border between two cells, so the normal goes along to settle which
    // one is meant. The correction can end without a chunk, and then there is no block.
    BlockInfo block(lastChunkHit->PositionToBlockIndex(hit.point, hit.normal), lastChunkHit, true);
    if (!block.chunk) {
        return std::nullopt;
    }
    return block;
}

// A CheckNeighbour cell belongs to the block its direction points at (a
// door's upper half points down at the door). That block may lie in the
// next chunk, so the step is overflow-corrected again.
void CameraEventsSender::LookAt(std::optional<BlockInfo> block) {
    // Cleared first, so every early return below leaves no looked-at block.
    lookedAt.reset();
    if (!block || !block->chunk) {
        HideSelection();
        return;
    }
    if (block->GetBlockTypeSimple() == BlockType::CheckNeighbour) {
        const Direction towards = block->GetDirection();
        // The direction comes from block data, so a value outside the real directions skips the
        // step and the cell itself is used.
        if (static_cast<int32_t>(towards) >= 0 && towards < Direction::Last) {
            block->index = block->index.GetAdjacentIndex(towards);
            block->CheckForOverflows();
            if (!block->chunk) {
                HideSelection();
                return;
            }
        }
    }
    // Read after the redirection, so a door's upper half is handled with the definition of the
    // door.
    const Block& definition = block->GetBlock();
    if (definition.eventType == BlockEventType::Water && !HoldsBucket()) {
        HideSelection();
        return;
    }
    // Stored before the behaviour runs, so LookedAtBlock already names this block during
    // CheckEvents.
    lookedAt = block;
    if (BlockEvents* events = GetBlockEvents(definition)) {
        events->CheckEvents(*block);
    }
}

void CameraEventsSender::HideSelection() {
    if (selectedBlockMesh != nullptr) {
        selectedBlockMesh->SetActive(false);
    }
}

}  // namespace Delvemark
