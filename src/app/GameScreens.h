#pragma once

#include "app/GameWorld.h"

namespace Delvemark::Screens {
class HudBars;
struct GameSettings;
}  // namespace Delvemark::Screens

namespace Delvemark::App {

// The screens of the game scene around its world and player: the screen
// state machine with its keys, the pause and options screen, the loading
// cover, the message for a failed save, and the pointer's events. A screen
// that is open frees the pointer and freezes the player.
void AddGameScreens(const GameWorldObjects& world, Screens::HudBars& hud);

// The options that take effect at once: field of view, mouse sensitivity,
// the frame-rate cap, fullscreen and the screen keys. At the start the cap
// and fullscreen are only asked for when set.
void ApplyGameSettings(const Screens::GameSettings& settings, Player* player, bool atStart);

}  // namespace Delvemark::App
