#pragma once

#include <optional>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

namespace Delvemark {
class Player;
}

namespace Delvemark::App {

// The play-script steps and report fields of the living world: eating the
// selected food, the night, finding the nearest animal to face, and what a report
// says about animals, buffs, flowing water and block lights near the player.
// Main thread only; each does nothing without an open world.

// Eats one of the selected quick-bar stack when it is food; false otherwise.
bool EatSelected(Player& player);
// Midnight of the open world.
void MakeNight();
// The middle of the nearest living animal within a few blocks of the player,
// where a look should rest to hit it; none when no animal is near.
std::optional<glm::vec3> NearestAnimalToFace(const Player& player);
// "animals", "buffs", "water" and "light" of the report.
void AddLivingWorldToReport(const Player& player, nlohmann::json& report);

}  // namespace Delvemark::App
