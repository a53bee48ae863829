#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/KeyCode.h"
#include "engine/Routine.h"
#include "engine/SingletonComponent.h"
#include "gameplay/CharacterMotorSettings.h"
#include "gameplay/FoodManager.h"
#include "gameplay/HeldItemSwing.h"
#include "gameplay/PlayerFacing.h"
#include "gameplay/PlayerMotor.h"
#include "gameplay/PlayerSaving.h"
#include "gameplay/PlayerStats.h"
#include "gameplay/Tools.h"
#include "items/ItemData.h"
#include "world/ChunkServices.h"
#include "world/Index.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace BrennixFramework {
class MouseLook;
}

namespace Delvemark {

class Animal;
class BlockInfo;
class BlockRenderer;
class Chunk;
class FlyingControls;
class ChunkManager;
class GameData;
class Saving;
struct WorldSettings;

// What the player needs of the open world. The world session fills it in
// before the player starts.
struct PlayerWorld {
    ChunkManager* chunkManager = nullptr;
    GameData* gameData = nullptr;
    const WorldSettings* worldSettings = nullptr;
    // The world's save store, for the statistics; none starts a fresh player.
    Saving* saving = nullptr;
    // The player was put at a chosen pose (a camera position from the
    // command line) and hovers there, flying, instead of falling from it.
    bool startFlying = false;
    // At least the starting area's worth of chunks has been shown.
    std::function<bool()> canSpawnIntoWorld;
    // Starts the world-expansion thread; called once, when the player enters.
    std::function<void()> startExpandingWorld;
};

// The player: its vital statistics, its placement when the world opens and
// its entry into the world once enough chunks are shown, after which the
// world expands around it and, a moment later, the player gets control; the
// rules of every frame (the HUD bars, swinging the held item, hunger from
// activity, regeneration and starvation, drowning, the rescue after falling
// out of the world), the held block or tool, the facing of placed blocks,
// the ladder question of the motor, flying, and its keys in the save store.
//
// The player's scene object carries the main camera (as a child), the motor
// that walks it, the flying controls and the mouse-look components.
// Statistics and rules are in PlayerStats; the frame rules, messages and
// saving of this class are in PlayerRules.cpp.
//
// Main thread only, apart from GetDirectionFacing.
class Player : public Engine::SingletonComponent<Player>,
               public PlayerPresence,
               public Moving::CharacterMotorListener {
public:
    static constexpr std::string_view PositionTag = PlayerSaveKeys::PositionTag;
    static constexpr std::string_view DirectionTag = PlayerSaveKeys::DirectionTag;
    static constexpr std::string_view RegionTag = PlayerSaveKeys::RegionTag;
    static constexpr std::string_view ChunkTag = PlayerSaveKeys::ChunkTag;
    static constexpr std::string_view HealthTag = PlayerSaveKeys::HealthTag;
    static constexpr std::string_view ArmourTag = PlayerSaveKeys::ArmourTag;
    static constexpr std::string_view HungerTag = PlayerSaveKeys::HungerTag;
    static constexpr std::string_view FlyingTag = PlayerSaveKeys::FlyingTag;

    // ---- configured
    // Seconds between repeated actions while a button is held, and between
    // two block hits.
    float holdingDelay = 0.5f;
    float clickingDelay = 0.25f;
    // Seconds between entering the world and handing control over.
    float spawningDelay = 1.5f;
    // Multiplies every block hit; strength buffs set it.
    float strengthMultiplier = 1.0f;
    // Seconds the HUD bars take to fill up after spawning.
    float statIntroTime = 1.0f;
    // Health, armour, fullness and air with their limits and rules.
    PlayerStats stats;
    bool enableFlying = true;
    Engine::KeyCode flyingKey = Engine::KeyCode::R;
    // On-screen fly buttons, shown while flying; none on a desktop.
    Engine::GameObject* FlyUp = nullptr;
    Engine::GameObject* FlyDown = nullptr;
    // Mouse-look components (the body's yaw, the camera's pitch), switched
    // on with control and off while a screen is open or the mouse is free.
    // Not owned.
    std::vector<BrennixFramework::MouseLook*> mouseInput;
    // Replaces the motor while flying: enabling it stops the motor, disabling
    // it starts the motor again. Not owned; none when flying is impossible.
    FlyingControls* flyingControls = nullptr;
    // Moves the player once it is in control. Not owned.
    PlayerMotor* motor = nullptr;
    // The swings of a held tool and of a held block.
    HeldItemSwing toolAnimation;
    HeldItemSwing blockAnimation;
    // Draws the held block; none before the world opens. Not owned.
    BlockRenderer* currentBlockVisuals = nullptr;
    // Where a held tool's model goes. Not owned.
    Engine::Transform* toolPosition = nullptr;
    // Called once, when the player enters the world.
    std::function<void()> onEnteredWorld;
    // Shows the HUD (true) once the player has control.
    std::function<void(bool shown)> showHud;

    PlayerWorld world;

    // ---- runtime
    Engine::Transform* mainCamera = nullptr;
    // Where the camera looked at the end of the last frame.
    glm::vec3 lastCameraDirection{0.0f, 0.0f, 1.0f};
    float timePlayerEnteredWater = 0.0f;
    glm::vec3 lastCheckedPosition{0.0f};
    float swimDistance = 0.0f;
    float walkedDistance = 0.0f;
    Tools currentTool;
    Engine::GameObject* currentToolObject = nullptr;
    bool lookingForGround = false;
    bool inStartingPosition = false;

    // Places the player where the world's start values say, reads its
    // statistics, and waits, disabled, until it is spawned.
    void Start() override;
    // The rules of every frame, once spawned.
    void Update() override;

    // ---- statistics (real time, this frame's duration)
    void UpdateHealth(float amount);
    void UpdateArmour(float change);
    void UpdateHunger(float change);
    void UpdateOxygen(float timeUnderwater);
    bool CanGetHungry() const;
    void Eat(const Food& food);
    // Eats one of a stack of food (true), which the caller saves; any other
    // item is left alone.
    bool ConsumeItem(ItemData& item);
    // A landing at this vertical speed (negative while falling): fall damage
    // by the statistics' table. Not while flying.
    void TakeFallDamage(float verticalSpeed);

    // ---- messages of the motor
    void OnJump() override;
    void OnEnteredWater() override;
    void OnExitedWater() override;
    // Told once per landing, however many faces the capsule touched on the
    // way down: the fall damage is charged here, once.
    void OnLanded(const Moving::Landing& landing) override;

    // ---- hitting blocks (PlayerDigging.cpp)
    // One hit on the block: costs fullness and wears it down by the held
    // tool's strength for the way the block is worked, times the strength
    // buff. A hoe tills grass and dirt at once and leaves tilled dirt alone.
    void BlockClicked(BlockInfo& block);
    // The whole strength a hit with this tool deals to a block worked that
    // way (the tool's strength truncated to a whole number first).
    static float HitDamage(const Tools& tool, BlockSubType subType, float strengthMultiplier);
    // The look rests on an animal: a frame in which the hit button went
    // down hits it once by the held tool's attacking strength, no more
    // while the button is held.
    void HoveringOverAnimal(Animal& animal);

    // ---- the held item
    // Switches the held model and its swing to the tool of `item` (none:
    // an empty hand).
    void SetCurrentTool(const Tools& tool, const ItemData* item);
    // The swing of what is held now.
    HeldItemSwing& CurrentAnimation();
    // End of a swing: another one while the button is still held.
    void ToolAnimationFinished();
    const std::optional<ItemData>& HeldItem() const { return heldItem; }

    // ---- PlayerPresence
    Direction GetDirectionFacing(bool invertFrontAndBack) const override;
    ToolType CurrentToolType() const override { return currentTool.type; }
    bool IsInStartingPosition() const override { return inStartingPosition; }
    void MoveToReadyPosition(const std::shared_ptr<Chunk>& playerSpawnChunk,
                             const Index& playerSpawnPoint) override;
    void CheckAndSpawnIntoWorld() override;
    glm::vec3 Position() const override;
    Index StartingChunk() const override;

    // A ladder at the height of the player's feet, in its cell or on any of
    // the four sides of it.
    bool CanClimbHigher() const;
    // The bottom of the player's capsule; its position without one.
    glm::vec3 FeetPosition() const;
    // Remembers where the camera looks and publishes the facing for every thread.
    void SetCameraDirection(const glm::vec3& direction);

    // The body's heading and right axis, level.
    glm::vec3 Forward() const;
    glm::vec3 Right() const;
    void Teleport(const glm::vec3& position);
    // Switches between the motor and the flying controls (when flying is
    // allowed) and shows or hides the fly buttons.
    void ToggleFlying();
    bool IsFlying() const;
    void DisableEnableCamera(bool enable);
    // The squared distance moved since the last call.
    float GetTravelledDistance();

    // Spawned (in the world, the component enabled) and in control.
    bool HasEnteredWorld() const { return enteredWorld; }
    bool IsInControl() const { return inControl; }
    // The HUD shows once the player is in control; until then the loading
    // cover hides the world.
    bool HudShown() const { return inControl; }

    // The eight keys of the player in the save store, written whenever the
    // world is saved. A player that was never placed writes nothing, so the
    // next start places it afresh. Without a chunk around the player its
    // region and chunk follow from its position.
    void SavePlayerState(Saving& saving) const;

private:
    Engine::Routine DelayedSpawnIntoWorld();
    glm::vec3 CameraForward() const;
    void FaceSavedDirection(const glm::vec3& facing);
    void LoadStatistics();
    // The frame rules, in their order.
    void SwingHeldItem(float deltaTime);
    void DebugKeys();
    void RescueIfFallenOutOfTheWorld();
    void ChargeActivityHunger();
    void ShowHeldBlock(bool shown);

    PublishedFacing publishedFacing;
    std::optional<ItemData> heldItem;
    bool restoreFlying = false;
    bool enteredWorld = false;
    bool inControl = false;
};

}  // namespace Delvemark
