#pragma once

#include "screens/HudBars.h"

namespace Delvemark {
class Player;
}

namespace Delvemark::Screens {

// What the HUD bars show of the player this frame: its bars as the intro
// after spawning fills them and the statistics keep them afterwards, on the
// scale of its limits, and the air left while it is in water.
HudValues PlayerHudValues(const Player& player);

// The HUD of the game scene: the bars and the crosshair fed by the player,
// hidden behind the loading cover until the player gets control.
HudBars& AddPlayerHud(Player& player);

}  // namespace Delvemark::Screens
