/*
 * Shoots arrows from a ring of reused objects and flies them through the block world. ShootArrow
 * stores the start point and a unit direction in the manager, SpawnArrow launches the arrow of the
 * next slot from them, and from then on the arrow's own Update advances it. Step changes only the
 * arrow's fields; Update then copies the position to the transform.
 */
#include "gameplay/ArrowManager.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "world/Block.h"
#include "world/BlockDatabase.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"

namespace Delvemark {

void Arrow::Update() {
    Step(Engine::Time::deltaTime());
    transform().SetPosition(position);
}

void Arrow::Launch(const glm::vec3& from, const glm::vec3& force) {
    position = from;
    velocity = force;
    active = true;
    stuck = false;
    colliderEnabled = false;
    activeTime = 0.0f;
}

bool Arrow::HitsBlock(const glm::vec3& at) const {
    if (chunks == nullptr) {
        return false;
    }
    const std::shared_ptr<Chunk> chunk = chunks->GetChunkAtPosition(at);
    // Where no chunk is found nothing can be hit, so the arrow flies on.
    if (!chunk) {
        return false;
    }
    const Block& block = chunk->GetBlock(chunk->PositionToBlockIndex(at));
    return block.colliderType != ColliderType::None && !block.colliderIsTrigger;
}

void Arrow::Step(float deltaTime) {
    if (!active) {
        return;
    }
    // The clock runs before the stuck test, so an arrow in a wall times out too.
    activeTime += deltaTime;
    if (activeTime >= maxActiveTime) {
        active = false;
        velocity = glm::vec3(0.0f);
        return;
    }
    colliderEnabled = activeTime >= friendlyFire;
    if (stuck) {
        return;
    }
    velocity.y -= Gravity * deltaTime;
    const glm::vec3 next = position + velocity * deltaTime;
    // The next point is tested before it is taken, so a stuck arrow rests where the previous step
    // left it.
    if (colliderEnabled && HitsBlock(next)) {
        stuck = true;
        velocity = glm::vec3(0.0f);
        return;
    }
    position = next;
}

void ArrowManager::ShootArrow(const glm::vec3& shooterPosition, const glm::vec3& shotDirection,
                              float shotPower) {
    origin = shooterPosition;
    const float length = glm::length(shotDirection);
    // A direction of almost no length would divide by zero, so it becomes +z.
    forward = length > 1e-6f ? shotDirection / length : glm::vec3(0.0f, 0.0f, 1.0f);
    SpawnArrow(shotPower);
}

Arrow& ArrowManager::NewArrow() {
    Engine::GameObject& object = Engine::GameObject::Create("Arrow", &transform());
    Arrow& arrow = object.AddComponent<Arrow>();
    arrow.chunks = chunks;
    return arrow;
}

Arrow& ArrowManager::SpawnArrow(float shotPower) {
    if (poolCapacity == 0) {
        poolCapacity = static_cast<size_t>(std::max(1, maxActiveArrows));
        arrows.reserve(poolCapacity);
    }
    // The ring turns at the pool's own size: a maxActiveArrows raised later
    // never makes it grow past what it was made for.
    if (static_cast<size_t>(nextArrow) >= poolCapacity) {
        nextArrow = 0;
    }
    const auto slot = static_cast<size_t>(nextArrow);
    // With a capacity of 3, shots one to three each add an arrow and the fourth relaunches slot 0.
    if (slot == arrows.size()) {
        arrows.push_back(&NewArrow());
    } else if (arrows[slot] == nullptr || arrows[slot]->gameObject().IsDestroyed()) {
        arrows[slot] = &NewArrow();
    } else {
        arrows[slot]->transform().SetParent(&transform());
    }
    Arrow& arrow = *arrows[slot];
    arrow.friendlyFire = FriendlyFire;
    arrow.gameObject().SetActive(true);
    arrow.Launch(origin, forward * shotPower);
    nextArrow += 1;
    return arrow;
}

}  // namespace Delvemark
