/*
 * Answers the block behaviours' questions about input, time, player, held item and ray hit by
 * forwarding them to the engine and the linked objects. Each link may be null: queries then give a
 * fixed fallback and actions do nothing, so callers need no tests of their own.
 */
#include "screens/InteractionHands.h"

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "gameplay/CameraEventsSender.h"
#include "gameplay/Player.h"
#include "screens/HUDScreen.h"

namespace Delvemark::Screens {

double InteractionHands::Now() const {
    // Uses the unscaled clock, so click and hold delays keep their length when game time is slowed
    // or paused.
    return static_cast<double>(Engine::Time::unscaledTime());
}

bool InteractionHands::ButtonDown(int button) const {
    return Engine::Input::GetMouseButtonDown(button);
}

bool InteractionHands::ButtonUp(int button) const {
    return Engine::Input::GetMouseButtonUp(button);
}

bool InteractionHands::ButtonHeld(int button) const {
    return Engine::Input::GetMouseButton(button);
}

float InteractionHands::ClickingDelay() const {
    return player != nullptr ? player->clickingDelay : 0.25f;
}

float InteractionHands::HoldingDelay() const {
    return player != nullptr ? player->holdingDelay : 0.5f;
}

glm::vec3 InteractionHands::PlayerPosition() const {
    return player != nullptr ? player->Position() : glm::vec3(0.0f);
}

void InteractionHands::BlockClicked(BlockInfo& block) {
    if (player != nullptr) {
        player->BlockClicked(block);
    }
}

const ItemData* InteractionHands::CurrentItem() const {
    return hud != nullptr ? hud->GetCurrentItem() : nullptr;
}

void InteractionHands::PlaceBlock(BlockInfo& block) {
    if (hud != nullptr) {
        // Whether anything was placed is dropped here, as this interface returns nothing.
        hud->PlaceBlock(block);
    }
}

glm::vec3 InteractionHands::LastHitPoint() const {
    return camera != nullptr ? camera->lastRaycastHit.point : glm::vec3(0.0f);
}

glm::vec3 InteractionHands::LastHitNormal() const {
    // The zero fallback has no direction, so it must not be normalised.
    return camera != nullptr ? camera->lastRaycastHit.normal : glm::vec3(0.0f);
}

void InteractionHands::ShowSelection(const glm::vec3& position, const glm::vec3& scale) {
    if (camera == nullptr || camera->selectedBlockMesh == nullptr) {
        return;
    }
    Engine::GameObject& box = *camera->selectedBlockMesh;
    // The box is moved and sized before it is activated, so it does not appear at its previous
    // block. Nothing here hides it again.
    box.transform().SetPosition(position);
    box.transform().SetLocalScale(scale);
    box.SetActive(true);
}

}  // namespace Delvemark::Screens
