/*
 * Feeds the HUD bars by letting them ask: AddPlayerHud gives them a callback that works out the
 * player's values anew on each call, and gives the player a switch to show or hide them. Both
 * lambdas capture references, so the player and the HUD must each outlive the other's use of its
 * callback.
 */
#include "screens/PlayerHud.h"

#include "engine/GameObject.h"
#include "gameplay/Player.h"

namespace Delvemark::Screens {

HudValues PlayerHudValues(const Player& player) {
    const PlayerStats& stats = player.stats;
    const PlayerBars& bars = stats.bars;
    HudValues values;
    values.maxHealth = static_cast<float>(stats.maxHealth);
    values.maxArmour = static_cast<float>(stats.maxArmour);
    values.maxHunger = static_cast<float>(stats.maxHunger);
    // The first three bars hold shares of their limits: 0.5 with a maximum of 20 gives 10. The air
    // values are copied unscaled.
    values.health = bars.health * values.maxHealth;
    values.armour = bars.armour * values.maxArmour;
    values.hunger = bars.hunger * values.maxHunger;
    values.air = bars.air;
    values.maxAir = bars.airSeconds;
    values.airShown = bars.airShown;
    return values;
}

HudBars& AddPlayerHud(Player& player) {
    Engine::GameObject& object = Engine::GameObject::Create("HUD");
    auto& hud = object.AddComponent<HudBars>();
    hud.values = [&player] { return PlayerHudValues(player); };
    hud.Hide();
    player.showHud = [&hud](bool shown) {
        if (shown) {
            hud.Show();
        } else {
            hud.Hide();
        }
    };
    return hud;
}

}  // namespace Delvemark::Screens
