#pragma once

#include "gameplay/BlockEventHands.h"

namespace Engine {
class GameObject;
}

namespace Delvemark {
class CameraEventsSender;
class Player;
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
};

}  // namespace Delvemark::Screens
