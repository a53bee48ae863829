#include "app/WorldHands.h"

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
    crops->random = BrennixFramework::Random(GameData::mainThreadRandom.Next());
    trees = &hold.AddComponent<TreeManager>();
    trees->chunkManager = &chunkManager;
    trees->trees = &treeGenerator;
    trees->random = BrennixFramework::Random(GameData::mainThreadRandom.Next());
    hud = &hold.AddComponent<Screens::HUDScreen>();
    hud->items = &items;
    hud->player = &player;
    camera = &hold.AddComponent<CameraEventsSender>();
    camera->eventData = &behaviours;
    if (player.mainCamera != nullptr) {
        camera->eye = player.mainCamera;
    }

    hands.player = &player;
    hands.hud = hud;
    hands.camera = camera;
    BlockEvents::ResetTimers();
    BlockEvents::hands = &hands;
}

void WorldHands::Update(const Player& player) {
    if (camera != nullptr && !camera->enabled() && camera->HasStarted() && player.IsInControl()) {
        camera->SetEnabled(true);
    }
}

void WorldHands::TearDown() {
    if (BlockEvents::hands == &hands) {
        BlockEvents::hands = nullptr;
    }
    if (object != nullptr) {
        Engine::DestroyImmediate(*object);
        object = nullptr;
    }
    camera = nullptr;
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
