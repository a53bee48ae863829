#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <glm/vec3.hpp>

#include "engine/Component.h"
#include "framework/Random.h"
#include "generation/AnimalTypes.h"
#include "world/BlockType.h"
#include "world/ChunkLookupCache.h"
#include "world/Direction.h"
#include "world/Index.h"
#include "world/ItemEnums.h"

namespace Engine {
class GameObject;
}

namespace Delvemark {

class ChunkManager;
class Herd;

// What every animal of the world shares: the blocks it walks on, the player
// it flees from or chases, the generator its choices come from (reseeded per
// herd when the herd spawns) and the place its drops go.
struct AnimalSurroundings {
    const ChunkManager* chunks = nullptr;
    std::function<glm::vec3()> playerPosition;
    BrennixFramework::Random random{1447577};
    // A dropped item at a position (none: nothing drops).
    std::function<void(Enums::ItemType, int32_t, const glm::vec3&)> dropItem;

    // A value in [minimum, maximum) from the shared generator.
    float Range(float minimum, float maximum);
    // A point of the unit disc.
    glm::vec3 InsideUnitCircle();
};

// One creature: it idles and wanders around its herd's position, hops over
// one-block walls, flees when hit or, when aggressive, chases the player who
// comes near. Its position is the middle of its feet. Main thread only.
class Animal : public Engine::CloneableComponent<Animal> {
public:
    enum class State : int32_t { Idle = 0, Moving = 1, UnderAttack = 2, Aggressive = 3 };

    // How long an animal lives after it starts, in seconds.
    static constexpr float LifeSeconds = 80.0f;
    // Downward speed while nothing holds it up, blocks per second.
    static constexpr float FallSpeed = 6.0f;
    // The highest a hop rises above the ground it left: a wall of two blocks
    // is climbed, a tree trunk is not.
    static constexpr float HighestClimb = 2.2f;

    AnimalTypes type = AnimalTypes::None;
    State state = State::Idle;
    float movingSpeed = 1.5f;
    float runningSpeed = 4.0f;
    float minIdleTime = 2.0f;
    float maxIdleTime = 6.0f;
    float minWalkTime = 1.0f;
    float maxWalkTime = 3.0f;
    float minWanderDistance = 2.0f;
    float maxWanderDistance = 6.0f;
    // Compared with the squared distance to the player.
    float aggroRange = 36.0f;
    bool aggressive = false;
    float health = 10.0f;
    float jumpStrength = 4.0f;
    Herd* herd = nullptr;
    glm::vec3 targetDirection{0.0f, 0.0f, 1.0f};
    glm::vec3 jump{0.0f};
    bool canjump = true;
    Direction facing = Direction::Front;
    // The block under the animal, y relative to its chunk.
    Index currentPosition;
    // The chunk under the animal, by the world position of its first cell
    // (Index::Invalid when none is loaded there): a key, never a pointer, so
    // an unloaded chunk is simply not found again.
    Index currentChunk = Index::Invalid;
    bool inFrontOfWall = false;
    BlockType blockTypeInFront = BlockType::Air;
    int32_t Level = 0;
    bool uiShown = false;
    // What a killed animal drops.
    Enums::ItemType dropType = Enums::ItemType::Steak;
    int32_t dropCount = 1;

    // Shared with the herd manager; outlives it while animals remain.
    std::shared_ptr<AnimalSurroundings> surroundings;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The logic of Start and Update, off the scene as well.
    void Initialise();
    void Step(float deltaTime);

    // The player's hit: less health, then flight or, for an aggressive
    // animal, a chase. A hit that takes the last health kills it.
    void Hit(float damage);
    // Walks that way (level) for that long, then idles again.
    void StartWalking(const glm::vec3& direction, float seconds);
    void TakeDamage(float dmg);
    void ShowUI() { uiShown = true; }
    void RegisterAnimalKilled();
    void CalculateLevel();
    bool IsDead() const { return dead; }

    glm::vec3 position{0.0f};
    float age = 0.0f;

private:
    void StartIdle();
    void StartWalk();
    // Moves by `offset` across the ground; a solid block at the feet stops
    // the sideways part.
    void Move(const glm::vec3& offset, float deltaTime);
    void FindGround(float deltaTime, bool rising);
    void Behave(float deltaTime);
    BlockType BlockAt(const glm::vec3& at);
    bool IsSolid(const glm::vec3& at);
    void LookAhead();
    // A frame's block reads mostly fall into the chunk the animal stands in,
    // and so do the next frame's: it is held for the frame and looked for
    // again only when the animal leaves it or it leaves the table.
    ChunkLookupCache frameChunks{nullptr};
    float stateTimeLeft = 0.0f;
    // The feet's height when last on the ground.
    float groundHeight = -1e9f;
    bool dead = false;
    bool onScene = false;
};

// A creature that neither initialises nor moves: its start and frame are empty.
class Wildling : public Animal {
public:
    Engine::GameObject* Target = nullptr;
    glm::vec3 PositionTarget{0.0f};
    float DistanceAttack = 2.0f;
    void Start() override {}
    void Update() override {}
};

}  // namespace Delvemark
