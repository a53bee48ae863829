#pragma once

#include <nlohmann/json.hpp>

namespace Delvemark {
class Player;
}

namespace Delvemark::App {

// The play-script steps and report fields of the living world: eating the
// selected food, the night, attacking the nearest animal, and what a report
// says about animals, buffs, flowing water and block lights near the player.
// Main thread only; each does nothing without an open world.

// Eats one of the selected quick-bar stack when it is food; false otherwise.
bool EatSelected(Player& player);
// Midnight of the open world.
void MakeNight();
// Hits the nearest living animal within reach; false when none is near.
bool AttackNearestAnimal(Player& player);
// "animals", "buffs", "water" and "light" of the report.
void AddLivingWorldToReport(const Player& player, nlohmann::json& report);

}  // namespace Delvemark::App
