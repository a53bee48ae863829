/*
 * Wires the player's dealings with blocks into one open world. Start creates a single "Hands"
 * object, hangs the behaviours for tools, damage, growth, the HUD and the camera on it, and
 * publishes the result through BlockEvents; Update switches the camera's look on, and TearDown
 * takes it all back. The raw pointers lead to parts made in Start, so they hold only until
 * TearDown, and the world's parts given to Start must live as long.
 */
#include "app/WorldHands.h"

#include "content/BlockOverlays.h"

#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/Transform.h"
#include "gameplay/BlockEvents.h"
#include "gameplay/CameraEventsSender.h"
#include "gameplay/CropManager.h"
#include "gameplay/DurabilityManager.h"
#include "gameplay/Player.h"
#include "gameplay/Tools.h"
#include "gameplay/TreeManager.h"
#include "meshing/BlockRenderer.h"
#include "persistence/GameData.h"
#include "screens/HUDScreen.h"
#include "world/ChunkManager.h"

namespace Delvemark::App {

// May follow an explicit TearDown: object is null by then, so nothing is destroyed twice.
WorldHands::~WorldHands() {
    TearDown();
}

void WorldHands::Start(ChunkManager& chunkManager, const BlockDatabase& database,
                       ItemDatabase& items, const Generators::TreeGenerator& treeGenerator,
                       Player& player,
                       const std::vector<std::shared_ptr<Engine::Material>>& chunkMaterials) {
    manager = &chunkManager;
    blocks = &database;
    materials = chunkMaterials;
    falling.chunkManager = &chunkManager;
    // Runs later, when a column falls, and reads manager, blocks and materials through this. The
    // struct must therefore stay at its address while the spawner can call it; TearDown drops the
    // function.
    falling.dress = [this](Engine::GameObject& fallingObject, const FallingColumn& column) {
        auto& renderer = fallingObject.AddComponent<Engine::MeshRenderer>();
        renderer.materials = materials;
        auto& block = fallingObject.AddComponent<BlockRenderer>(*manager, *blocks);
        block.CreateMultiple(column.types);
    };

    Engine::GameObject& hold = Engine::GameObject::Create("Hands");
    object = &hold;
    falling.parent = &hold.transform();
    tools = &hold.AddComponent<ToolManager>();
    durability = &hold.AddComponent<DurabilityManager>();
    crops = &hold.AddComponent<CropManager>();
    crops->chunkManager = &chunkManager;
    // The main thread's draws start from the world's seed.
    BrennixFramework::Random mainThreadRandom(
        GameData::Instance != nullptr ? GameData::Instance->worldSeed : GameData::DefaultWorldSeed);
    // The first draw seeds the crops and the second the trees. Swapping them, or drawing in
    // between, would change both sequences for a given world seed.
    crops->random = BrennixFramework::Random(mainThreadRandom.Next());
    trees = &hold.AddComponent<TreeManager>();
    trees->chunkManager = &chunkManager;
    trees->trees = &treeGenerator;
    trees->random = BrennixFramework::Random(mainThreadRandom.Next());
    hud = &hold.AddComponent<Screens::HUDScreen>();
    hud->items = &items;
    hud->player = &player;
    AddOverlays(hold);
    camera = &hold.AddComponent<CameraEventsSender>();
    camera->eventData = &behaviours;
    if (player.mainCamera != nullptr) {
        camera->eye = player.mainCamera;
    }
    // Set by AddOverlays, which therefore has to run before this line.
    camera->selectedBlockMesh = selection;

    hands.player = &player;
    hands.hud = hud;
    hands.camera = camera;
    BlockEvents::ResetTimers();
    // Published last, when player, HUD and camera are filled in, so block events never meet a
    // half-filled table.
    BlockEvents::hands = &hands;
}

// The selection frame and the crack overlay: cubes a hair larger than a
// block, so they show over its faces.
void WorldHands::AddOverlays(Engine::GameObject& hold) {
    // Frame and cracks share this one material and differ in the layer passed to Cube.
    const std::shared_ptr<Engine::Material> material =
        BlockOverlays::CreateMaterial(BlockOverlays::CreateTextures());
    Engine::GameObject& box = Engine::GameObject::Create("Selection Box", &hold.transform());
    auto& boxRenderer = box.AddComponent<Engine::MeshRenderer>();
    boxRenderer.mesh = BlockOverlays::Cube(BlockOverlays::FrameLayer);
    boxRenderer.materials = {material};
    box.transform().SetLocalScale(glm::vec3(1.02f));
    box.SetActive(false);
    selection = &box;

    // Slightly smaller than the selection frame (1.01 against 1.02), so the faces of the two do
    // not coincide on a block that shows both.
    damageTemplate = Engine::GameObject::CreateTemplate("Block Damage");
    damageTemplate->transform().SetLocalScale(glm::vec3(1.01f));
    auto& crackRenderer = damageTemplate->AddComponent<Engine::MeshRenderer>();
    crackRenderer.materials = {material};
    auto& effect = damageTemplate->AddComponent<BlockDamageEffect>();
    // A mesh's index is its crack stage, so the order matters. At least one stage must exist,
    // since the first mesh is taken below.
    for (int32_t stage = 0; stage < BlockOverlays::CrackStages; stage++) {
        effect.stageMeshes.push_back(BlockOverlays::Cube(BlockOverlays::CrackLayer(stage)));
    }
    crackRenderer.mesh = effect.stageMeshes.front();
    durability->damageEffectTemplate = damageTemplate.get();
    durability->blockDamageImages = BlockOverlays::CrackStages;
}

void WorldHands::Update(const Player& player) {
    // The null check lets this run before Start and after TearDown. Once the camera behaviour is
    // enabled, further frames change nothing.
    if (camera != nullptr && !camera->enabled() && camera->HasStarted() && player.IsInControl()) {
        camera->SetEnabled(true);
    }
}

void WorldHands::TearDown() {
    // Cleared only while it still points here, so that hands published since by another world stay
    // in place.
    if (BlockEvents::hands == &hands) {
        BlockEvents::hands = nullptr;
    }
    if (object != nullptr) {
        // The behaviours belong to this object, so the pointers to them are cleared right after it
        // is gone.
        Engine::DestroyImmediate(*object);
        object = nullptr;
    }
    camera = nullptr;
    selection = nullptr;
    damageTemplate.reset();
    durability = nullptr;
    crops = nullptr;
    trees = nullptr;
    tools = nullptr;
    hud = nullptr;
    falling.chunkManager = nullptr;
    falling.parent = nullptr;
    falling.dress = nullptr;
}

}  // namespace Delvemark::App
