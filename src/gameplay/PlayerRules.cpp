// The player's rules of every frame, the motor's messages, the held item and
// the player's keys in the save store.

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include <glm/geometric.hpp>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/MathHelpers.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/CharacterController.h"
#include "gameplay/FallRescue.h"
#include "gameplay/Player.h"
#include "generation/WorldSettings.h"
#include "meshing/BlockRenderer.h"
#include "persistence/Saving.h"
#include "world/Block.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"

namespace Delvemark {
namespace {

// Real seconds since the application started, as the frame began: meal
// times and time under water are unaffected by the time scale.
float Now() {
    return Engine::Time::unscaledTime();
}

}  // namespace

// ---- every frame

void Player::Update() {
    const float deltaTime = Engine::Time::deltaTime();
    stats.AdvanceIntro(deltaTime, statIntroTime);
    SwingHeldItem(deltaTime);
    DebugKeys();
    // Before control is handed over the motor is not the player's to switch.
    if (inControl && Engine::Input::GetKeyDown(flyingKey)) {
        ToggleFlying();
    }
    RescueIfFallenOutOfTheWorld();
    ChargeActivityHunger();
    stats.ApplyHealthRules(deltaTime);
    if (motor != nullptr && motor->IsSwimming() && stats.enableDrowning) {
        UpdateOxygen(Now() - timePlayerEnteredWater);
    }
    SetCameraDirection(CameraForward());
}

void Player::SwingHeldItem(float deltaTime) {
    HeldItemSwing& swing = CurrentAnimation();
    const bool restart = Engine::Input::GetMouseButtonDown(0) ||
                         (Engine::Input::GetMouseButton(0) && swing.NormalizedTime() > 1.0f &&
                          !swing.IsInTransition());
    if (restart) {
        swing.enabled = true;
        swing.Restart();
        if (currentTool.type != ToolType::None) {
            UpdateHunger(FoodManager::Current().toolSwingingDecrease);
        }
    }
    if (swing.Advance(deltaTime)) {
        ToolAnimationFinished();
    }
    if (currentBlockVisuals != nullptr && currentBlockVisuals->gameObject().activeSelf()) {
        currentBlockVisuals->transform().SetLocalRotation(
            Engine::MathHelpers::Euler(swing.Angle(), 0.0f, 0.0f));
    }
}

void Player::ToolAnimationFinished() {
    if (Engine::Input::GetMouseButton(0)) {
        CurrentAnimation().Restart();
    }
}

HeldItemSwing& Player::CurrentAnimation() {
    return currentTool.type == ToolType::Block ? blockAnimation : toolAnimation;
}

void Player::DebugKeys() {
    if (motor == nullptr) {
        return;
    }
    float change = 0.0f;
    if (Engine::Input::GetKeyDown(Engine::KeyCode::KeypadPlus)) {
        change = 1.0f;
    } else if (Engine::Input::GetKeyDown(Engine::KeyCode::KeypadMinus)) {
        change = -1.0f;
    }
    if (change != 0.0f) {
        motor->SetMaxForwardSpeed(motor->MaxForwardSpeed() + change);
        Engine::Log::Error(fmt::format("New Max Speed: {}", motor->MaxForwardSpeed()));
    }
}

void Player::RescueIfFallenOutOfTheWorld() {
    const glm::vec3 position = Position();
    if (!(position.y < 0.0f) || world.chunkManager == nullptr || world.worldSettings == nullptr) {
        return;
    }
    Teleport(RescuePosition(*world.chunkManager, position, world.worldSettings->totalWorldHeight));
}

// The squared distance of one frame's movement, so the cost depends on the
// frame rate; pushing against a wall costs nothing.
void Player::ChargeActivityHunger() {
    if (Engine::Input::GetAxis("Horizontal") == 0.0f &&
        Engine::Input::GetAxis("Vertical") == 0.0f) {
        return;
    }
    const float distance = GetTravelledDistance();
    const FoodManager& food = FoodManager::Current();
    if (motor != nullptr && motor->IsSwimming()) {
        swimDistance = distance;
        UpdateHunger(distance * food.swimmingDecrease);
    } else {
        walkedDistance = distance;
        UpdateHunger(distance * food.walkingDecrease);
    }
}

float Player::GetTravelledDistance() {
    const glm::vec3 position = Position();
    const glm::vec3 moved = position - lastCheckedPosition;
    lastCheckedPosition = position;
    return glm::dot(moved, moved);
}

// ---- statistics

void Player::UpdateHealth(float amount) {
    stats.UpdateHealth(amount);
}

void Player::UpdateArmour(float change) {
    stats.UpdateArmour(change);
}

void Player::UpdateHunger(float change) {
    stats.UpdateHunger(change, Now());
}

void Player::UpdateOxygen(float timeUnderwater) {
    stats.UpdateOxygen(timeUnderwater, Engine::Time::deltaTime());
}

bool Player::CanGetHungry() const {
    return stats.CanGetHungry(Now());
}

void Player::Eat(const Food& food) {
    stats.timeWithoutHungerIncreasing =
        std::max(stats.timeWithoutHungerIncreasing, food.timeWithoutHunger);
    stats.lastTimePlayerAte = Now();
    UpdateHunger(food.hungerDropValue);
}

// Charged once, from the motor's landing, rather than for every contact of
// the controller during it: a landing touches the ground on several steps.
void Player::OnLanded(const Moving::Landing& landing) {
    TakeFallDamage(landing.fallSpeed);
}

void Player::TakeFallDamage(float verticalSpeed) {
    if (IsFlying()) {
        return;
    }
    const float damage = stats.FallDamage(verticalSpeed);
    if (damage != 0.0f) {
        UpdateHealth(damage);
    }
}

// ---- messages of the motor

void Player::OnJump() {
    if (!enableFlying && (motor == nullptr || !motor->IsSwimming())) {
        UpdateHunger(FoodManager::Current().jumpingDecrease);
    }
}

void Player::OnEnteredWater() {
    lastCheckedPosition = Position();
    timePlayerEnteredWater = Now();
    stats.bars.airShown = true;
}

void Player::OnExitedWater() {
    stats.bars.airShown = false;
    lastCheckedPosition = Position();
    stats.isDrowning = false;
    stats.bars.air = stats.BreathTime();
    stats.bars.airSeconds = stats.BreathTime();
}

// ---- the held item

void Player::SetCurrentTool(const Tools& tool, const ItemData* item) {
    CurrentAnimation().enabled = false;
    currentTool = tool;
    heldItem = item != nullptr ? std::optional<ItemData>(*item) : std::nullopt;
    if (currentToolObject != nullptr) {
        Engine::Destroy(*currentToolObject);
        currentToolObject = nullptr;
    }
    if (tool.type == ToolType::None) {
        ShowHeldBlock(false);
        return;
    }
    if (tool.type == ToolType::Block) {
        ShowHeldBlock(true);
        if (currentBlockVisuals != nullptr && item != nullptr) {
            currentBlockVisuals->itemType = item->type;
            currentBlockVisuals->blockType = item->blockType;
            currentBlockVisuals->Create();
        }
        blockAnimation.Restart();
        blockAnimation.Advance(Engine::Time::deltaTime());
        return;
    }
    ShowHeldBlock(false);
    if (item == nullptr) {
        return;
    }
    // Tool models come with the item catalogue; until then every tool is
    // held without one.
    Engine::Log::Error(
        fmt::format("Missing model for tool: {}\nYou can assign a model in the Item Database",
                    ToolTypeName(tool.type)));
    toolAnimation.Restart();
    toolAnimation.Advance(Engine::Time::deltaTime());
}

void Player::ShowHeldBlock(bool shown) {
    if (currentBlockVisuals != nullptr) {
        currentBlockVisuals->gameObject().SetActive(shown);
    }
}

// ---- facing and climbing

void Player::SetCameraDirection(const glm::vec3& direction) {
    lastCameraDirection = direction;
    publishedFacing.Publish(direction);
}

Direction Player::GetDirectionFacing(bool invertFrontAndBack) const {
    return publishedFacing.Get(invertFrontAndBack);
}

// The ladder is looked for at the height of the feet, in the player's own
// cell as well as beside it: a player climbing a ladder stands in the
// ladder's cells, against the wall it is fixed to, and goes on up until its
// feet are above the ladder's top, from where it steps off onto the wall.
bool Player::CanClimbHigher() const {
    if (world.chunkManager == nullptr) {
        return false;
    }
    const glm::vec3 feet = FeetPosition();
    const std::shared_ptr<Chunk> chunk = world.chunkManager->GetChunkAtPosition(feet);
    if (!chunk) {
        return false;
    }
    const Index at = Index(feet) - Index(chunk->indexX, chunk->indexY, chunk->indexZ);
    if (chunk->GetBlock(at).eventType == BlockEventType::Ladder) {
        return true;
    }
    for (Direction side : {Direction::Left, Direction::Right, Direction::Front, Direction::Back}) {
        if (chunk->GetBlock(at.GetAdjacentIndex(side)).eventType == BlockEventType::Ladder) {
            return true;
        }
    }
    return false;
}

glm::vec3 Player::FeetPosition() const {
    if (const auto* capsule = gameObject().GetComponent<Engine::CharacterController>()) {
        return capsule->WorldCenter() - glm::vec3(0.0f, capsule->height * 0.5f, 0.0f);
    }
    return Position();
}

// ---- saving

void Player::LoadStatistics() {
    SavedPlayerStats saved;
    if (world.saving != nullptr) {
        saved = ReadPlayerStats(*world.saving);
    }
    // The statistics start at 0, so each call sets its value; the bars wait
    // for the intro.
    stats.health = 0.0f;
    stats.armour = 0.0f;
    stats.hunger = 0.0f;
    UpdateHealth(saved.health.value_or(static_cast<float>(stats.maxHealth)));
    UpdateArmour(std::clamp(saved.armour.value_or(static_cast<float>(stats.maxArmour)), 0.0f,
                            static_cast<float>(std::max(stats.maxArmour, 0))));
    // A gain always counts; a loss from nothing is nothing.
    stats.UpdateHunger(std::max(saved.hunger.value_or(static_cast<float>(stats.maxHunger)), 0.0f),
                       Now());
    restoreFlying = saved.flying || world.startFlying;
}

void Player::SavePlayerState(Saving& saving) const {
    if (!inStartingPosition || world.chunkManager == nullptr) {
        return;
    }
    const ChunkManager& manager = *world.chunkManager;
    PlayerSaveState state;
    state.position = Position();
    state.forward = Forward();
    if (const std::shared_ptr<Chunk> chunk = manager.GetPlayersChunk()) {
        state.region = chunk->regionIndex;
        state.chunk = chunk->chunkIndex;
    } else {
        // Its chunk may have gone already (or never come); the place is known all the same.
        state.chunk = manager.PositionToChunkIndex(Index(state.position));
        state.region = manager.ChunkIndexToRegion(Index(0, 0, 0), state.chunk);
    }
    state.health = stats.health;
    state.armour = stats.armour;
    state.hunger = stats.hunger;
    state.flying = IsFlying();
    WritePlayerState(saving, state);
}

}  // namespace Delvemark
