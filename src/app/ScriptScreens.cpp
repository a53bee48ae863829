/*
 * Lets a script open screens by name, find UI elements by path and report what is showing. Whether
 * a UIManager exists decides between the two sets of screens: with one the names are those of a
 * world, without one those of the menu. Elements are looked up across the enabled canvases from
 * the topmost down. The report names one screen even when several are up, so the order of the
 * checks decides which one wins.
 */
#include "app/ScriptScreens.h"

#include <functional>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/ui/Canvas.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiNode.h"
#include "items/ChestManager.h"
#include "screens/ConfirmPopUp.h"
#include "screens/ContainerScreens.h"
#include "screens/LoadingScreen.h"
#include "screens/MainMenuScreen.h"
#include "screens/NewWorldDialog.h"
#include "screens/OptionsScreen.h"
#include "screens/StatsScreen.h"
#include "screens/UIManager.h"
#include "screens/WorldSelectScreen.h"

namespace Delvemark::App {
namespace {

using Screens::UIManager;

// A root can be active and still invisible at alpha 0, so both are checked.
bool Shown(const Engine::UiNode* root) {
    return root != nullptr && root->ActiveInHierarchy() && root->alpha > 0.0f;
}

// Searches depth first, a node before its children, and skips everything below an inactive node. A
// match must begin at a whole path part: "Ok" fits "Menu/Ok" but not "Menu/BigOk", where the
// character before it is not a slash. The root itself is never returned, only searched.
Engine::UiNode* FindBySuffix(Engine::UiNode& node, std::string_view path) {
    if (!node.ActiveSelf()) {
        return nullptr;
    }
    if (node.Parent() != nullptr) {
        const std::string full = node.Path();
        if (full == path || (full.size() > path.size() &&
                             full.compare(full.size() - path.size(), path.size(), path) == 0 &&
                             full[full.size() - path.size() - 1] == '/')) {
            return &node;
        }
    }
    for (size_t i = 0; i < node.ChildCount(); i++) {
        if (Engine::UiNode* found = FindBySuffix(node.Child(i), path)) {
            return found;
        }
    }
    return nullptr;
}

std::vector<Engine::Canvas*> TopmostFirst() {
    std::vector<Engine::Canvas*> ordered;
    Engine::SortedCanvases(Engine::Canvas::Enabled(), ordered);
    std::reverse(ordered.begin(), ordered.end());
    return ordered;
}

// The chest screen shows the open chest (or, with none open, the cells of
// the largest chest, empty); the furnace screen the current furnace.
void ShowContainerScreen(UIManager::State state) {
    if (state == UIManager::State::ChestInventory && Screens::ChestScreen::Instance != nullptr) {
        ChestManager* chests = ChestManager::Instance;
        const ChestData* chest = chests != nullptr ? chests->CurrentChest() : nullptr;
        // An open chest gives its own size. With none open, the largest capacity is used but at
        // least 27, so 0 gives 27 and 54 gives 54; 27 also stands in when there is no chest
        // manager.
        const int capacity = chest != nullptr    ? static_cast<int>(chest->contents.size())
                             : chests != nullptr ? std::max(chests->LargestCapacity(), 27)
                                                 : 27;
        Screens::ChestScreen::Instance->Show(capacity);
    } else if (state == UIManager::State::Smelting && Screens::FurnaceUI::Instance != nullptr) {
        Screens::FurnaceUI::Instance->Show();
    }
}

}  // namespace

Engine::UiNode* FindScreenElement(std::string_view path, glm::vec2 screenSize) {
    const std::vector<Engine::Canvas*> canvases = TopmostFirst();
    // A screen built since the last frame's layout has no place yet.
    for (Engine::Canvas* canvas : canvases) {
        canvas->Layout(screenSize);
    }
    // Full paths are tried on every canvas before any path ending, so an exact match on a lower
    // canvas beats a partial one on the topmost.
    for (Engine::Canvas* canvas : canvases) {
        Engine::UiNode* node = canvas->Root().FindPath(path);
        if (node != nullptr && node != &canvas->Root() && node->ActiveInHierarchy()) {
            return node;
        }
    }
    for (Engine::Canvas* canvas : canvases) {
        if (Engine::UiNode* node = FindBySuffix(canvas->Root(), path)) {
            return node;
        }
    }
    return nullptr;
}

// Returns false and fills `why` when the name is not accepted; on success `why` is left untouched.
bool OpenScreenByName(std::string_view name, std::string& why) {
    if (UIManager* manager = UIManager::Instance) {
        UIManager::State state = UIManager::State::None;
        if (!UIManager::StateFromName(name, state)) {
            why = fmt::format(
                "there is no screen \"{}\" in a world (inventory, crafting, chest, "
                "furnace, options, none)",
                name);
            return false;
        }
        if (state == UIManager::State::None) {
            if (manager->state != UIManager::State::None) {
                manager->CloseGUI();
            }
        } else if (state == UIManager::State::Options) {
            // Options is opened through its own screen rather than OpenGUI, and only when not yet
            // open, so asking twice does not show it again.
            if (Screens::OptionsScreen::Instance != nullptr &&
                !Screens::OptionsScreen::Instance->opened) {
                Screens::OptionsScreen::Instance->Show();
            }
        } else {
            // The manager switches state first; the chest and furnace screens then need their own
            // Show call to be filled.
            manager->OpenGUI(state);
            ShowContainerScreen(state);
        }
        return true;
    }
    // The screens are looked up when an entry runs, not when the table is built, so building it
    // needs none of them to exist.
    const std::map<std::string_view, std::function<void()>> menuScreens{
        {"menu",
         [] {
             if (Screens::MainMenuScreen::Instance)
                 Screens::MainMenuScreen::Instance->Show();
         }},
        {"worlds",
         [] {
             if (Screens::WorldSelectScreen::Instance)
                 Screens::WorldSelectScreen::Instance->Show();
         }},
        {"newworld",
         [] {
             if (Screens::NewWorldDialog::Instance)
                 Screens::NewWorldDialog::Instance->Show();
         }},
        {"options",
         [] {
             if (Screens::OptionsScreen::Instance)
                 Screens::OptionsScreen::Instance->Show();
         }},
        {"statistics",
         [] {
             if (Screens::StatsScreen::Instance)
                 Screens::StatsScreen::Instance->Show();
         }},
    };
    const auto found = menuScreens.find(name);
    // Without a main menu even a listed name is refused, which also makes the Hide call below
    // valid.
    if (found == menuScreens.end() || Screens::MainMenuScreen::Instance == nullptr) {
        why = fmt::format(
            "there is no screen \"{}\" here (in the menu: menu, worlds, newworld, "
            "options, statistics)",
            name);
        return false;
    }
    // The main menu is hidden before another screen takes its place; for "menu" itself that would
    // only hide what is about to be shown.
    if (name != "menu") {
        Screens::MainMenuScreen::Instance->Hide();
    }
    found->second();
    return true;
}

bool MainMenuShown() {
    return Screens::MainMenuScreen::Instance != nullptr &&
           Shown(Screens::MainMenuScreen::Instance->Root());
}

std::string OpenScreenName() {
    // A confirmation is asked about first, in a world and in the menu alike, so it is reported
    // whatever lies beneath it.
    if (Screens::ConfirmPopUp::Instance != nullptr && Screens::ConfirmPopUp::Instance->IsShown()) {
        return "confirm";
    }
    if (UIManager* manager = UIManager::Instance) {
        // While the loading screen covers the world, its name replaces the manager's state, so a
        // script does not take the world for ready.
        if (Screens::LoadingScreen::Instance != nullptr &&
            Screens::LoadingScreen::Instance->IsCovering()) {
            return "loading";
        }
        return std::string(UIManager::StateName(manager->state));
    }
    // The dialog is checked before the world list, so with both showing the answer is "newworld".
    if (Screens::NewWorldDialog::Instance != nullptr &&
        Screens::NewWorldDialog::Instance->IsShown()) {
        return "newworld";
    }
    if (Screens::WorldSelectScreen::Instance != nullptr &&
        Shown(Screens::WorldSelectScreen::Instance->Root())) {
        return "worlds";
    }
    if (Screens::OptionsScreen::Instance != nullptr && Screens::OptionsScreen::Instance->opened) {
        return "options";
    }
    if (Screens::StatsScreen::Instance != nullptr &&
        Shown(Screens::StatsScreen::Instance->Root())) {
        return "statistics";
    }
    return MainMenuShown() ? "menu" : "none";
}

void AddScreenReport(nlohmann::json& report) {
    report["screen"] = OpenScreenName();
    // The worlds are listed only outside a world and once the selection screen exists, even if
    // another menu screen is showing; otherwise the "worlds" key is absent.
    if (UIManager::Instance != nullptr || Screens::WorldSelectScreen::Instance == nullptr) {
        return;
    }
    nlohmann::json worlds = nlohmann::json::array();
    for (const auto& entry : Screens::WorldSelectScreen::Instance->Entries()) {
        nlohmann::json world;
        world["slot"] = entry->fileIndex;
        world["empty"] = entry->empty;
        // An empty slot carries just its number and the empty flag, so readers must check the flag
        // before asking for a name or seed.
        if (!entry->empty) {
            world["name"] = entry->worldNameLabel ? entry->worldNameLabel->Text() : "";
            world["seed"] = entry->seedText;
            world["lastPlayed"] = entry->lastPlayedText;
        }
        worlds.push_back(world);
    }
    report["worlds"] = worlds;
}

}  // namespace Delvemark::App
