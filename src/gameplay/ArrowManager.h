#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Component.h"
#include "engine/SingletonComponent.h"

namespace Engine {
class GameObject;
}

namespace Delvemark {

class ChunkManager;

// One arrow in flight: it falls under gravity from the force it was shot
// with, may hit only once FriendlyFire seconds have passed (so not its
// shooter), sticks in the first solid block it meets, and is put away
// after maxActiveTime seconds.
class Arrow : public Engine::CloneableComponent<Arrow> {
public:
    static constexpr float Gravity = 9.81f;

    float maxActiveTime = 5.0f;
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    bool active = false;
    bool colliderEnabled = false;
    bool stuck = false;
    float activeTime = 0.0f;
    float friendlyFire = 0.05f;
    const ChunkManager* chunks = nullptr;

    void Update() override;
    void Launch(const glm::vec3& from, const glm::vec3& force);
    void Step(float deltaTime);

private:
    bool HitsBlock(const glm::vec3& at) const;
};

// A pool of arrows shot in turn: the oldest is reused once the pool is full.
class ArrowManager : public Engine::SingletonComponent<ArrowManager> {
public:
    int32_t maxActiveArrows = 100;
    float FriendlyFire = 0.05f;
    // The pool; its capacity is fixed on the first shot, from maxActiveArrows.
    std::vector<Arrow*> arrows;
    int32_t nextArrow = 0;
    const ChunkManager* chunks = nullptr;

    void ShootArrow(const glm::vec3& shooterPosition, const glm::vec3& shotDirection,
                    float shotPower);
    Arrow& SpawnArrow(float shotPower);
    size_t PoolCapacity() const { return poolCapacity; }

private:
    Arrow& NewArrow();
    glm::vec3 origin{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    size_t poolCapacity = 0;
};

}  // namespace Delvemark
