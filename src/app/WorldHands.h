#pragma once

#include <memory>
#include <vector>

#include "engine/Material.h"
#include "gameplay/BlockEventTable.h"
#include "gameplay/FallingBlocks.h"
#include "screens/InteractionHands.h"

namespace Engine {
class GameObject;
}

namespace Delvemark {
class BlockDatabase;
class CameraEventsSender;
class ChunkManager;
class CropManager;
class DurabilityManager;
class ItemDatabase;
class Player;
class ToolManager;
class TreeManager;
namespace Generators {
class TreeGenerator;
}
namespace Screens {
class HUDScreen;
}
}  // namespace Delvemark

namespace Delvemark::App {

// The player's hands on one open world: the behaviours of blocks, the
// camera's look at them, damage and cracks, the quick bar, tools, growth
// and falling blocks, wired to the world's chunks, items and player. The
// behaviours and the falling blocks are made first (the chunk manager calls
// them); the scene objects once the world's parts exist.
struct WorldHands {
    BlockEventTable behaviours;
    FallingBlocksSpawner falling;
    Screens::InteractionHands hands;

    Engine::GameObject* object = nullptr;
    // The crack overlay copied onto damaged blocks.
    std::shared_ptr<Engine::GameObject> damageTemplate;
    CameraEventsSender* camera = nullptr;
    DurabilityManager* durability = nullptr;
    CropManager* crops = nullptr;
    TreeManager* trees = nullptr;
    ToolManager* tools = nullptr;
    Screens::HUDScreen* hud = nullptr;

    ~WorldHands();

    void Start(ChunkManager& manager, const BlockDatabase& database, ItemDatabase& items,
               const Generators::TreeGenerator& treeGenerator, Player& player,
               const std::vector<std::shared_ptr<Engine::Material>>& chunkMaterials);
    // Every frame: the look starts once the player is in control.
    void Update(const Player& player);
    // Everything goes; the behaviours reach nothing afterwards.
    void TearDown();

private:
    void AddOverlays(Engine::GameObject& hold);

    Engine::GameObject* selection = nullptr;
    const ChunkManager* manager = nullptr;
    const BlockDatabase* blocks = nullptr;
    std::vector<std::shared_ptr<Engine::Material>> materials;
};

}  // namespace Delvemark::App
