#include "app/GameWorld.h"

#include "app/DebugGiveKey.h"
#include "app/RenderedChunkSections.h"
#include "content/BlockSounds.h"
#include "content/FoodCatalogue.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsLayers.h"
#include "gameplay/BuffManager.h"
#include "gameplay/CharacterMotor.h"
#include "gameplay/ColliderEventsSender.h"
#include "gameplay/FPSInputController.h"
#include "gameplay/FlyingControls.h"
#include "gameplay/FoodManager.h"
#include "gameplay/Footsteps.h"
#include "gameplay/MouseCapture.h"
#include "gameplay/MouseLook.h"
#include "gameplay/Player.h"

namespace Delvemark::App {
namespace {

using BrennixFramework::MouseLook;

// The capsule: 1.8 blocks tall and 0.6 across, so the player fits through a
// gap of two blocks and one block wide; its centre is the player's position.
constexpr float CapsuleHeight = 1.8f;
constexpr float CapsuleRadius = 0.3f;
// Half a block: the player walks up steps and slabs, not whole blocks.
constexpr float StepOffset = 0.55f;
// The eyes, above the capsule's centre: 1.6 blocks above the feet.
constexpr float EyeHeight = 0.7f;

// Walking, swimming, climbing and flying, steered by keyboard and mouse.
void AddMotorAndControls(Engine::GameObject& body, Player& player, MouseLook& cameraLook) {
    auto& controller = body.AddComponent<Engine::CharacterController>();
    controller.height = CapsuleHeight;
    controller.radius = CapsuleRadius;
    controller.stepOffset = StepOffset;
    controller.skinWidth = 0.05f;
    // The player's own layer, which the animals' layer does not collide with.
    controller.layer = Engine::PhysicsLayers::Player;
    auto& motor = body.AddComponent<Moving::CharacterMotor>();
    // Out of water until the block the player is in says otherwise.
    motor.swimming.enabled = false;
    // A held jump rises 1.3 blocks: onto a block with room to spare, rather
    // than the 5 blocks of the motor's own default.
    motor.jumping.extraHeight = 0.3f;
    auto& input = body.AddComponent<Moving::FPSInputController>();
    input.canClimbHigher = [&player] { return player.CanClimbHigher(); };
    auto& flying = body.AddComponent<FlyingControls>();
    body.AddComponent<ColliderEventsSender>();
    auto& bodyLook = body.AddComponent<MouseLook>();
    bodyLook.axes = MouseLook::RotationAxes::MouseX;
    body.AddComponent<MouseCapture>().player = &player;
    player.motor = &motor;
    player.flyingControls = &flying;
    player.mouseInput = {&bodyLook, &cameraLook};
}

}  // namespace

GameWorldOptions& CurrentGameWorldOptions() {
    static GameWorldOptions options;
    return options;
}

GameWorldObjects AddWorldAndPlayer(const GameWorldOptions& options) {
    GameWorldObjects objects;
    Engine::GameObject& worldObject = Engine::GameObject::Create("World");
    objects.session = &worldObject.AddComponent<WorldSession>();
    objects.session->settings = options.session;
    // Advances the chunks' fade-in.
    worldObject.AddComponent<ChunkFadeDriver>();

    Engine::GameObject& body = Engine::GameObject::Create("Player");
    objects.playerObject = &body;
    objects.player = &body.AddComponent<Player>();
    // What food fills and grants, and the buffs it gives the player.
    auto& food = body.AddComponent<FoodManager>();
    auto& buffs = body.AddComponent<BuffManager>();
    Content::ConfigureFood(food, buffs);
    buffs.player = objects.player;
    Engine::GameObject& eyes = Engine::GameObject::Create("Main Camera", &body.transform());
    eyes.transform().SetLocalPosition(glm::vec3(0.0f, EyeHeight, 0.0f));
    eyes.AddComponent<Engine::Camera>();
    auto& cameraLook = eyes.AddComponent<MouseLook>();
    cameraLook.axes = MouseLook::RotationAxes::MouseY;
    if (options.walk) {
        auto& walk = body.AddComponent<ScriptedWalk>();
        walk.blocksPerSecond = options.walk->blocksPerSecond;
        walk.legs = options.walk->legs;
        walk.repeat = options.walk->repeat;
        objects.player->motor = &walk;
        objects.player->mouseInput = {&cameraLook};
    } else {
        AddMotorAndControls(body, *objects.player, cameraLook);
    }
    auto& footsteps = body.AddComponent<Footsteps>();
    footsteps.player = objects.player;
    footsteps.stepSounds = StepSoundsByBlock();
    objects.session->player = objects.player;
    if (options.debugKeys) {
        body.AddComponent<DebugGiveKey>().player = objects.player;
    }
    return objects;
}

}  // namespace Delvemark::App
