/*
 * Runs an animal that idles, wanders, flees or chases, ages and can be killed. Update copies the
 * transform's place into position, lets Step work on that copy and writes it back, so the
 * simulation itself needs no scene. Step keeps age and death, Behave acts by state, and Move and
 * FindGround settle the position against the blocks, through the chunk cache that Step prepares
 * first and clears afterwards. Hit lowers health and switches the state that the next Step acts
 * on.
 */
#include "gameplay/Animal.h"

#include <cmath>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsScene.h"
#include "gameplay/Herd.h"
#include "world/Block.h"
#include "world/BlockDatabase.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"

namespace Delvemark {

namespace {

// Feet this close above a block's top stand on it.
constexpr float FootSlack = 0.02f;

Direction MainDirection(const glm::vec3& direction) {
    if (std::abs(direction.x) > std::abs(direction.z)) {
        return direction.x > 0.0f ? Direction::Right : Direction::Left;
    }
    return direction.z > 0.0f ? Direction::Front : Direction::Back;
}

// A vector too short to normalise, such as one pointing straight up, gives zero; callers test for
// that and keep their old heading.
glm::vec3 Flat(const glm::vec3& direction) {
    const glm::vec3 flat(direction.x, 0.0f, direction.z);
    const float length = glm::length(flat);
    return length > 1e-5f ? flat / length : glm::vec3(0.0f);
}

}  // namespace

float AnimalSurroundings::Range(float minimum, float maximum) {
    const auto pick = static_cast<float>(random.NextDouble());
    return minimum + (maximum - minimum) * pick;
}

glm::vec3 AnimalSurroundings::InsideUnitCircle() {
    // A random angle and a radius spread so that the disc is evenly covered.
    const auto angle = static_cast<float>(random.NextDouble() * 6.283185307179586);
    // A draw of 0.25 gives radius 0.5, whose disc holds a quarter of the area.
    const auto radius = static_cast<float>(std::sqrt(random.NextDouble()));
    return glm::vec3(std::cos(angle) * radius, 0.0f, std::sin(angle) * radius);
}

void Animal::Start() {
    onScene = true;
    // The player walks through animals; the look ray still finds them.
    Engine::Physics::IgnoreLayerCollision(Engine::PhysicsLayers::MOBs,
                                          Engine::PhysicsLayers::Player);
    position = transform().position();
    Initialise();
    transform().SetPosition(position);
}

void Animal::Update() {
    position = transform().position();
    Step(Engine::Time::deltaTime());
    if (!dead) {
        transform().SetPosition(position);
        transform().SetEulerAngles(
            glm::vec3(0.0f, glm::degrees(std::atan2(targetDirection.x, targetDirection.z)), 0.0f));
    }
}

void Animal::OnDestroy() {
    if (herd != nullptr) {
        herd->MemberGone(*this);
    }
}

void Animal::Initialise() {
    state = State::Idle;
    if (surroundings != nullptr) {
        targetDirection = surroundings->InsideUnitCircle();
        const float distance = surroundings->Range(minWanderDistance, maxWanderDistance);
        position += targetDirection * distance;
    }
    StartIdle();
    if (herd != nullptr) {
        // Replaces the offset drawn above, so herd members start at the herd's own position.
        position = herd->Position();
    }
    jump = glm::vec3(0.0f, jumpStrength, 0.0f);
    CalculateLevel();
}

void Animal::CalculateLevel() {
    const float larger = position.x > position.z ? position.x : position.z;
    // The cast drops the fraction: x 250 and z -40 give level 2, and -50 with -70 gives 0.
    Level = static_cast<int32_t>(larger / 100.0f);
    Engine::Log::Info(fmt::format("{}", Level));
}

void Animal::StartIdle() {
    state = State::Idle;
    stateTimeLeft =
        surroundings != nullptr ? surroundings->Range(minIdleTime, maxIdleTime) : minIdleTime;
}

void Animal::StartWalk() {
    glm::vec3 target = position;
    if (surroundings != nullptr) {
        const glm::vec3 p = surroundings->InsideUnitCircle();
        const float distance = surroundings->Range(minWanderDistance, maxWanderDistance);
        target = p * distance;
        if (herd != nullptr) {
            // Centres the walk on the herd rather than on the animal, which keeps members from
            // drifting off.
            target += herd->Position();
        }
    }
    const glm::vec3 direction = Flat(target - position);
    if (direction != glm::vec3(0.0f)) {
        targetDirection = direction;
    }
    state = State::Moving;
    facing = MainDirection(targetDirection);
    stateTimeLeft =
        surroundings != nullptr ? surroundings->Range(minWalkTime, maxWalkTime) : minWalkTime;
}

void Animal::StartWalking(const glm::vec3& direction, float seconds) {
    const glm::vec3 level = Flat(direction);
    if (level != glm::vec3(0.0f)) {
        targetDirection = level;
    }
    state = State::Moving;
    facing = MainDirection(targetDirection);
    stateTimeLeft = seconds;
}

void Animal::Step(float deltaTime) {
    if (dead) {
        return;
    }
    age += deltaTime;
    if (age >= LifeSeconds) {
        // Old age drops no item, unlike Hit, and leaves herd set for OnDestroy to report.
        dead = true;
        if (onScene) {
            Engine::Destroy(gameObject());
        }
        return;
    }
    const ChunkManager* chunks = surroundings != nullptr ? surroundings->chunks : nullptr;
    if (!frameChunks.Uses(chunks)) {
        frameChunks = ChunkLookupCache(chunks);
    }
    Behave(deltaTime);
    frameChunks.Clear();
}

void Animal::Behave(float deltaTime) {
    const Chunk* chunk = frameChunks.ChunkAt(position);
    currentChunk = chunk ? Index(chunk->indexX, chunk->indexY, chunk->indexZ) : Index::Invalid;

    const glm::vec3 player = surroundings != nullptr && surroundings->playerPosition
                                 ? surroundings->playerPosition()
                                 : glm::vec3(1e9f);
    const glm::vec3 toPlayer = player - position;
    // Compared with the squared distance, so a value of 16 reaches 4 units. Nothing in the switch
    // below ends the chase once the player is farther away.
    if (aggressive && glm::dot(toPlayer, toPlayer) < aggroRange) {
        state = State::Aggressive;
    }
    switch (state) {
        case State::Idle:
            stateTimeLeft -= deltaTime;
            if (stateTimeLeft <= 0.0f) {
                StartWalk();
            }
            FindGround(deltaTime, false);
            return;
        case State::Moving:
            stateTimeLeft -= deltaTime;
            if (stateTimeLeft <= 0.0f) {
                StartIdle();
                FindGround(deltaTime, false);
                return;
            }
            Move(targetDirection * movingSpeed * deltaTime, deltaTime);
            return;
        case State::UnderAttack: {
            const glm::vec3 away = Flat(-toPlayer);
            // With the player straight above or below there is no level direction, so the old
            // heading stays.
            targetDirection = away == glm::vec3(0.0f) ? targetDirection : away;
            facing = MainDirection(targetDirection);
            Move(targetDirection * runningSpeed * deltaTime, deltaTime);
            return;
        }
        case State::Aggressive: {
            const glm::vec3 towards = Flat(toPlayer);
            targetDirection = towards == glm::vec3(0.0f) ? targetDirection : towards;
            facing = MainDirection(targetDirection);
            Move(targetDirection * runningSpeed * deltaTime, deltaTime);
            return;
        }
    }
}

// No chunk manager reads as Air, so the animal falls freely; a chunk that is not there reads as
// Uncalculated, which IsSolid counts as ground.
BlockType Animal::BlockAt(const glm::vec3& at) {
    if (surroundings == nullptr || surroundings->chunks == nullptr) {
        return BlockType::Air;
    }
    const Chunk* chunk = frameChunks.ChunkAt(at);
    if (chunk == nullptr) {
        return BlockType::Uncalculated;
    }
    return chunk->GetBlockType(chunk->PositionToBlockIndex(at));
}

bool Animal::IsSolid(const glm::vec3& at) {
    const BlockType type = BlockAt(at);
    const Block& block = BlockDatabase::Find(type);
    // Unloaded ground holds an animal up rather than letting it fall away.
    return type == BlockType::Uncalculated || (type != BlockType::Air && !block.isDecoration &&
                                               block.eventType != BlockEventType::Water);
}

void Animal::LookAhead() {
    const Chunk* chunk = frameChunks.ChunkAt(position);
    if (chunk == nullptr) {
        return;
    }
    // The cell the feet are in, y relative to the chunk.
    currentPosition = chunk->PositionToBlockIndex(position + glm::vec3(0.0f, FootSlack, 0.0f));
    blockTypeInFront = chunk->GetBlockType(currentPosition.GetAdjacentIndex(facing));
    const Block& ahead = BlockDatabase::Find(blockTypeInFront);
    // Water counts as a wall here but not in IsSolid; Move asks for both, so water alone starts no
    // climb.
    inFrontOfWall = !(blockTypeInFront == BlockType::Air || ahead.isDecoration);
}

// Tries the level step first, then decides whether to climb. canjump is true when a solid cell
// stopped the step, and while that lasts a call can lift the animal by jump times deltaTime; once
// the feet clear the block's top, the step goes through and FindGround sets them down.
void Animal::Move(const glm::vec3& offset, float deltaTime) {
    const glm::vec3 feet(0.0f, FootSlack, 0.0f);
    const glm::vec3 next = position + glm::vec3(offset.x, 0.0f, offset.z);
    // A wall at the feet stops the step: the animal touches it. Animals are
    // less than a block tall, so leaves a block above do not.
    canjump = IsSolid(next + feet);
    if (!canjump) {
        position = next;
    }
    LookAhead();
    bool rising = false;
    const bool embedded = IsSolid(position + feet);
    // groundHeight is where the feet last rested, so a wall higher than HighestClimb is given up
    // and the animal falls back.
    if (inFrontOfWall && canjump && !embedded && position.y < groundHeight + HighestClimb) {
        position += jump * deltaTime;
        rising = true;
    }
    FindGround(deltaTime, rising);
}

void Animal::FindGround(float deltaTime, bool rising) {
    // Falling or snapping to the block below would undo the climb of this same step.
    if (rising) {
        return;
    }
    // Feet inside a block (a herd placed where a tree grew since): out on
    // top of it, a block a frame.
    const glm::vec3 feet = position + glm::vec3(0.0f, FootSlack, 0.0f);
    // Unloaded ground is left out, or an animal waiting there would be lifted a block each frame.
    if (BlockAt(feet) != BlockType::Uncalculated && IsSolid(feet)) {
        // Blocks are centred on whole numbers with tops at .5: feet at 3.2 are in block 3 and go
        // to 3.5.
        position.y = std::round(position.y + FootSlack) + 0.5f;
        return;
    }
    const glm::vec3 below = position - glm::vec3(0.0f, FootSlack, 0.0f);
    if (IsSolid(below)) {
        // Stands on the block: the feet rest on its top.
        const float top = std::round(below.y) + 0.5f;
        // The max keeps feet already within the slack above the top, at 3.51 over 3.5, from being
        // pulled down.
        position.y = std::max(position.y, top);
        groundHeight = position.y;
        return;
    }
    const float fallen = position.y - FallSpeed * deltaTime;
    const glm::vec3 landing(position.x, fallen - FootSlack, position.z);
    // Falling 0.6 from 4.0 reaches 3.4, inside block 3, so the feet are set on 3.5.
    if (IsSolid(landing)) {
        position.y = std::round(landing.y) + 0.5f;
        groundHeight = position.y;
    } else {
        position.y = fallen;
    }
}

// Hit has already taken the damage off health; this only brings up the display.
void Animal::TakeDamage(float) {
    if (!uiShown) {
        ShowUI();
    }
}

void Animal::Hit(float damage) {
    if (dead) {
        return;
    }
    health -= damage;
    state = aggressive ? State::Aggressive : State::UnderAttack;
    TakeDamage(damage);
    if (health > 0.0f) {
        return;
    }
    // Set before the drop and herd calls, so a further Hit returns at once.
    dead = true;
    if (surroundings != nullptr && surroundings->dropItem && dropCount > 0) {
        surroundings->dropItem(dropType, dropCount, position + glm::vec3(0.0f, 0.5f, 0.0f));
    }
    RegisterAnimalKilled();
    if (onScene) {
        Engine::Destroy(gameObject());
    }
}

void Animal::RegisterAnimalKilled() {
    if (herd != nullptr) {
        herd->RemoveMember(*this);
        // Cleared so that OnDestroy does not report the same animal a second time.
        herd = nullptr;
    }
}

}  // namespace Delvemark
