#include "gameplay/Player.h"

#include <array>

#include <glm/geometric.hpp>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MathHelpers.h"
#include "engine/Transform.h"
#include "generation/WorldSettings.h"
#include "persistence/GameData.h"
#include "persistence/Saving.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"

namespace Delvemark {

void Player::Start() {
    if (world.chunkManager == nullptr || world.gameData == nullptr ||
        world.worldSettings == nullptr) {
        Engine::Log::Error("The player has no world to start in");
        SetEnabled(false);
        return;
    }
    const GameData& data = *world.gameData;
    const WorldSettings& settings = *world.worldSettings;
    Engine::Transform& body = transform();
    if (!data.newSaveFile) {
        glm::vec3 position = data.playerStartingPosition;
        if (glm::length(data.playerStartingDirection) > 0.0f) {
            body.SetRotation(Engine::MathHelpers::LookRotation(data.playerStartingDirection));
        }
        if (position.y < 0.0f) {
            position.y = static_cast<float>(settings.totalWorldHeight + 1);
            lookingForGround = true;
        }
        body.SetPosition(position);
    } else {
        // The scene puts the player over its starting chunk; only the height is chosen here.
        glm::vec3 position = body.position();
        position.y = static_cast<float>(settings.maxTerrainHeight + settings.seaLevel + 1);
        body.SetPosition(position);
        lookingForGround = true;
    }
    lastCameraDirection = CameraForward();
    if (motor != nullptr) {
        motor->SetEnabled(false);
    }
    DisableEnableCamera(false);
    // No per-frame rules until the player is spawned.
    SetEnabled(false);
}

void Player::Update() {
    lastCameraDirection = CameraForward();
}

glm::vec3 Player::CameraForward() const {
    if (const Engine::Camera* camera = Engine::Camera::Main()) {
        return camera->transform().forward();
    }
    return transform().forward();
}

Direction Player::GetDirectionFacing(bool invertFrontAndBack) const {
    // Left, right, forward, back; a later one wins only when strictly closer.
    static constexpr std::array<glm::vec3, 4> compass{
        glm::vec3(-1.0f, 0.0f, 0.0f), glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f),
        glm::vec3(0.0f, 0.0f, -1.0f)};
    size_t best = 0;
    float bestDot = glm::dot(compass[0], lastCameraDirection);
    for (size_t i = 1; i < compass.size(); i++) {
        const float dot = glm::dot(compass[i], lastCameraDirection);
        if (dot > bestDot) {
            bestDot = dot;
            best = i;
        }
    }
    Direction facing = Direction::Right;
    switch (best) {
        case 0:
            facing = Direction::Right;
            break;
        case 1:
            facing = Direction::Left;
            break;
        case 2:
            facing = invertFrontAndBack ? Direction::Back : Direction::Front;
            break;
        default:
            facing = invertFrontAndBack ? Direction::Front : Direction::Back;
            break;
    }
    if (lastCameraDirection.y > 0.75f) {
        return static_cast<Direction>(-static_cast<int32_t>(facing));
    }
    return facing;
}

void Player::MoveToReadyPosition(const std::shared_ptr<Chunk>& playerSpawnChunk,
                                 const Index& playerSpawnPoint) {
    if (inStartingPosition) {
        Engine::Log::Error("Attempting to spawn player more than once!");
        return;
    }
    inStartingPosition = true;
    if (world.chunkManager == nullptr || world.gameData == nullptr ||
        world.worldSettings == nullptr) {
        return;
    }
    ChunkManager& manager = *world.chunkManager;
    const GameData& data = *world.gameData;
    const WorldSettings& settings = *world.worldSettings;

    std::shared_ptr<Chunk> chunk = playerSpawnChunk;
    Index spawn = playerSpawnPoint;
    const bool chunkPassed = chunk != nullptr;
    if (!chunk) {
        chunk = manager.GetChunk(Index(data.playerStartingRegion.x, 0, data.playerStartingRegion.z),
                                 data.playerStartingChunk);
    }
    if (!chunk) {
        Engine::Log::Error("Failed to find starting chunk! Moving player to world start");
        transform().SetPosition(
            glm::vec3(0.0f, static_cast<float>(settings.totalWorldHeight), 0.0f));
        chunk = manager.GetChunk(Index(0, 0, 0), Index(0, settings.groundLevelChunkY, 0));
        if (!chunk || chunk->terrainNeedsGenerated || chunk->meshNeedsCalculated ||
            chunk->meshNeedsBuilt) {
            return;
        }
    }
    if (!lookingForGround) {
        return;  // a saved position was restored: the player stays there
    }
    lookingForGround = false;
    if (!chunkPassed) {
        spawn = Index(ChunkManager::HalfChunkWidth, settings.seaLevel - chunk->indexY,
                      ChunkManager::HalfChunkWidth);
        chunk->SetBlock(spawn, BlockType::Grass, true, true, true);
    }
    Teleport(glm::vec3(static_cast<float>(chunk->indexX + spawn.x),
                       static_cast<float>(chunk->indexY + spawn.y) + 0.5f,
                       static_cast<float>(chunk->indexZ + spawn.z)));
}

void Player::CheckAndSpawnIntoWorld() {
    if (enabled() || !inStartingPosition || !world.canSpawnIntoWorld ||
        !world.canSpawnIntoWorld()) {
        return;
    }
    if (world.startExpandingWorld) {
        world.startExpandingWorld();
    }
    SetEnabled(true);
    enteredWorld = true;
    if (onEnteredWorld) {
        onEnteredWorld();
    }
    StartRoutine(DelayedSpawnIntoWorld());
}

Engine::Routine Player::DelayedSpawnIntoWorld() {
    co_await Engine::WaitForSeconds(spawningDelay);
    if (motor != nullptr) {
        motor->SetEnabled(true);
    }
    DisableEnableCamera(true);
    inControl = true;
}

void Player::DisableEnableCamera(bool enable) {
    for (Engine::Component* look : mouseInput) {
        if (look != nullptr) {
            look->SetEnabled(enable);
        }
    }
}

glm::vec3 Player::Position() const {
    return transform().position();
}

// The body turns only about the vertical; looking up and down is the
// camera's (and, until the character motor exists, the flying camera's).
glm::vec3 Player::Forward() const {
    glm::vec3 forward = transform().forward();
    forward.y = 0.0f;
    if (glm::length(forward) < 1e-6f) {
        // Looking straight up or down: the heading is where the top of the view points.
        forward = transform().up() * (transform().forward().y > 0.0f ? -1.0f : 1.0f);
        forward.y = 0.0f;
    }
    return glm::length(forward) > 0.0f ? glm::normalize(forward) : glm::vec3(0.0f, 0.0f, 1.0f);
}

glm::vec3 Player::Right() const {
    const glm::vec3 forward = Forward();
    return glm::vec3(forward.z, 0.0f, -forward.x);
}

Index Player::StartingChunk() const {
    return world.gameData != nullptr ? world.gameData->playerStartingChunk : Index::Invalid;
}

void Player::Teleport(const glm::vec3& position) {
    transform().SetPosition(position);
}

void Player::SavePlayerState(Saving& saving) const {
    if (!inStartingPosition || world.chunkManager == nullptr) {
        return;
    }
    const ChunkManager& manager = *world.chunkManager;
    const glm::vec3 position = Position();
    Index region;
    Index chunkIndex;
    if (const std::shared_ptr<Chunk> chunk = manager.GetPlayersChunk()) {
        region = chunk->regionIndex;
        chunkIndex = chunk->chunkIndex;
    } else {
        // Its chunk may have gone already; the place is known all the same.
        chunkIndex = manager.PositionToChunkIndex(Index(position));
        region = manager.ChunkIndexToRegion(Index(0, 0, 0), chunkIndex);
    }
    saving.SetVector3(PositionTag, position);
    saving.SetVector3(DirectionTag, Forward() * 1000.0f);
    saving.SetVector3(RegionTag,
                      glm::vec3(static_cast<float>(region.x), static_cast<float>(region.y),
                                static_cast<float>(region.z)));
    saving.SetVector3(ChunkTag,
                      glm::vec3(static_cast<float>(chunkIndex.x), static_cast<float>(chunkIndex.y),
                                static_cast<float>(chunkIndex.z)));
}

}  // namespace Delvemark
