#pragma once

#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <nlohmann/json_fwd.hpp>

namespace Engine {
class UiNode;
}

namespace Delvemark::App {

// What play scripts see of the screens: elements by their path in the UI
// tree, the screens by name, and what is open.

// The active element at `path` ("MainMenu/Panel/NewWorld": names from a
// canvas's screen down) on the topmost canvas that has one, or else the
// first active element whose path ends with it ("Panel/NewWorld"), laid
// out for a screen of that size. Null when there is none.
Engine::UiNode* FindScreenElement(std::string_view path, glm::vec2 screenSize);

// Opens a screen as the game would: in a world "inventory", "crafting",
// "chest", "furnace", "options" or "none" (closes what is open); in the
// menu "menu", "worlds", "newworld", "options" or "statistics". False
// (with the reason in `why`) for a name the scene has no screen for.
bool OpenScreenByName(std::string_view name, std::string& why);

// The screen in front: in a world the screen state ("none" while playing,
// "loading" behind the cover); in the menu "confirm", "newworld",
// "worlds", "options", "statistics" or "menu".
std::string OpenScreenName();
bool MainMenuShown();

// "screen", and in the menu also "worlds": the world list's entries with
// slot, name, seed and whether the slot is empty.
void AddScreenReport(nlohmann::json& report);

}  // namespace Delvemark::App
