/*
 * Uses the player's yaw as the needle's z angle, 90 degrees giving 90, and keeps the last rotation
 * while there is no player.
 */
#include "gameplay/Compass.h"

#include "engine/MathHelpers.h"
#include "engine/Transform.h"

namespace Delvemark {

void Compass::Update() {
    if (player == nullptr) {
        return;
    }
    const float yaw = Engine::MathHelpers::EulerAngles(player->rotation()).y;
    needleRotation = Engine::MathHelpers::Euler(0.0f, 0.0f, yaw);
    if (needleImage != nullptr) {
        needleImage->SetLocalRotation(needleRotation);
    }
}

}  // namespace Delvemark
