#pragma once

#include "gameplay/BlockEventHands.h"

namespace Engine {
class GameObject;
}

namespace Delvemark {
class CameraEventsSender;
class ChestManager;
class Crafting;
class FurnaceManager;
class Player;
struct StoredCell;
}  // namespace Delvemark

namespace Delvemark::Screens {

class HUDScreen;

// The block behaviours' view of the running game: the engine's input and
// frame clock, the player, the quick bar and the camera's last ray hit.
class InteractionHands final : public BlockEventHands {
public:
    // Not owned; all must outlive the hands.
    Player* player = nullptr;
    HUDScreen* hud = nullptr;
    CameraEventsSender* camera = nullptr;
    // The containers blocks open; none leaves those blocks inert.
    Crafting* crafting = nullptr;
    FurnaceManager* furnaces = nullptr;
    ChestManager* chests = nullptr;

    double Now() const override;
    bool ButtonDown(int button) const override;
    bool ButtonUp(int button) const override;
    bool ButtonHeld(int button) const override;
    float ClickingDelay() const override;
    float HoldingDelay() const override;
    glm::vec3 PlayerPosition() const override;
    void BlockClicked(BlockInfo& block) override;
    const ItemData* CurrentItem() const override;
    void PlaceBlock(BlockInfo& block) override;
    glm::vec3 LastHitPoint() const override;
    glm::vec3 LastHitNormal() const override;
    void ShowSelection(const glm::vec3& position, const glm::vec3& scale) override;

    // The bench opens the full crafting grid; chests and furnaces their records.
    void OpenCraftingScreen() override;
    void CloseScreen() override;
    void OpenChest(BlockInfo& block) override;
    void RegisterChest(BlockInfo& block) override;
    std::vector<ItemData> ChestContents(const BlockInfo& block) const override;
    void DeleteChest(BlockInfo& block) override;
    void OpenFurnace(BlockInfo& block) override;
    void RegisterFurnace(BlockInfo& block) override;
    void DeleteFurnace(BlockInfo& block) override;

private:
    enum class Container { None, Crafting, Chest, Furnace };
    Container open = Container::None;
};

}  // namespace Delvemark::Screens
