#include "gameplay/Player.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MathHelpers.h"
#include "engine/Transform.h"
#include "gameplay/FlyingControls.h"
#include "gameplay/MouseLook.h"
#include "generation/WorldSettings.h"
#include "persistence/GameData.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"

namespace Delvemark {
namespace {

constexpr float DegreesPerRadian = 57.29578f;

}  // namespace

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
    if (const Engine::Camera* camera = Engine::Camera::Main()) {
        mainCamera = &camera->transform();
    }
    if (!data.newSaveFile) {
        glm::vec3 position = data.playerStartingPosition;
        FaceSavedDirection(data.playerStartingDirection);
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
    LoadStatistics();

    toolAnimation.enabled = false;
    blockAnimation.enabled = false;
    // The hand holds what the selected quick-bar slot holds; until the
    // inventory exists, that is nothing.
    SetCurrentTool(
        ToolManager::Instance != nullptr ? ToolManager::Instance->GetTool(nullptr) : Tools(),
        nullptr);

    // The flying controls switch themselves off as they start.
    if (motor != nullptr) {
        motor->SetMotorEnabled(false);
    }
    // No per-frame rules until the player is spawned.
    SetEnabled(false);
    DisableEnableCamera(false);
    lastCheckedPosition = body.position();
    SetCameraDirection(CameraForward());
}

// The body turns only about the vertical; looking up and down is the camera's.
void Player::FaceSavedDirection(const glm::vec3& facing) {
    const float length = glm::length(facing);
    if (!(length > 0.0f)) {
        return;
    }
    if (glm::length(glm::vec2(facing.x, facing.z)) > 0.0f) {
        const float yaw = std::atan2(facing.x, facing.z) * DegreesPerRadian;
        transform().SetRotation(Engine::MathHelpers::Euler(0.0f, yaw, 0.0f));
    }
    if (mainCamera != nullptr && mainCamera->parent() == &transform()) {
        const float pitch =
            -std::asin(std::clamp(facing.y / length, -1.0f, 1.0f)) * DegreesPerRadian;
        mainCamera->SetLocalRotation(Engine::MathHelpers::Euler(pitch, 0.0f, 0.0f));
    }
    // The mouse look goes on from here rather than snapping level.
    for (BrennixFramework::MouseLook* look : mouseInput) {
        if (look != nullptr) {
            look->SyncFromTransform();
        }
    }
}

glm::vec3 Player::CameraForward() const {
    if (mainCamera != nullptr) {
        return mainCamera->forward();
    }
    if (const Engine::Camera* camera = Engine::Camera::Main()) {
        return camera->transform().forward();
    }
    return transform().forward();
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
        if (!chunk || chunk->pipeline.TerrainNeedsGenerated() ||
            chunk->pipeline.MeshNeedsCalculated() || chunk->pipeline.MeshNeedsBuilt()) {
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
    if (restoreFlying) {
        ToggleFlying();
    }
    // Flying saved in a world that no longer allows it must not leave the
    // player without any way to move.
    if (!IsFlying() && motor != nullptr) {
        motor->SetMotorEnabled(true);
    }
    DisableEnableCamera(true);
    inControl = true;
    if (showHud) {
        showHud(true);
    }
}

// The flying controls switch the character motor and its input off while
// they fly and on again after; a motor of another kind is switched here.
void Player::ToggleFlying() {
    if (flyingControls != nullptr && flyingControls->Toggle(enableFlying) && motor != nullptr) {
        motor->SetMotorEnabled(!IsFlying());
    }
    for (Engine::GameObject* button : {FlyUp, FlyDown}) {
        if (button != nullptr) {
            button->SetActive(!button->activeSelf());
        }
    }
}

bool Player::IsFlying() const {
    return flyingControls != nullptr && flyingControls->enabled();
}

void Player::DisableEnableCamera(bool enable) {
    for (BrennixFramework::MouseLook* look : mouseInput) {
        if (look != nullptr) {
            look->SetEnabled(enable);
        }
    }
}

glm::vec3 Player::Position() const {
    return transform().position();
}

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

// The motor forgets its speed, and the distance moved for hunger starts
// afresh: a rescue or a scripted jump across the world is no walk.
void Player::Teleport(const glm::vec3& position) {
    transform().SetPosition(position);
    lastCheckedPosition = position;
    if (motor != nullptr) {
        motor->OnTeleported();
    }
}

}  // namespace Delvemark
