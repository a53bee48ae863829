/*
 * Builds the main menu scene and wires its screens together. Each screen is a component on its own
 * game object and knows the others through callbacks set here, so choosing a menu entry shows
 * another screen, starts or loads a world, or quits. Opening a world goes from the world list
 * through OpenGameScene, with preferences and a scene loader that outlive the scene.
 */
#include "app/EnginePreferences.h"
#include "app/GameSceneOpening.h"
#include "app/GameScreens.h"
#include "app/Scenes.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/ui/UiInputDriver.h"
#include "screens/ConfirmPopUp.h"
#include "screens/GameSettings.h"
#include "screens/MainMenuScreen.h"
#include "screens/NewWorldDialog.h"
#include "screens/OptionsScreen.h"
#include "screens/StatsScreen.h"
#include "screens/WorldSelectScreen.h"

namespace Delvemark::App {
namespace {

// Created on first use and kept until the program ends, so the pointer handed to the world list
// stays valid however often the menu is built.
EnginePreferences& MenuPreferences() {
    static EnginePreferences preferences;
    return preferences;
}

EngineSceneLoader& MenuSceneLoader() {
    static EngineSceneLoader loader;
    return loader;
}

}  // namespace

// The main menu with the world list, the new-world dialog, the options and
// statistics screens and the confirmation pop-up.
void BuildMenuScene(Engine::Scene& /*scene*/) {
    Engine::GameObject& camera = Engine::GameObject::Create("Main Camera");
    camera.AddComponent<Engine::Camera>();

    Engine::GameObject& object = Engine::GameObject::Create("Menu");
    object.AddComponent<Engine::UiInputDriver>();
    auto& menu = Engine::GameObject::Create("Main Menu").AddComponent<Screens::MainMenuScreen>();
    auto& worlds =
        Engine::GameObject::Create("World Select").AddComponent<Screens::WorldSelectScreen>();
    auto& dialog =
        Engine::GameObject::Create("New World Dialog").AddComponent<Screens::NewWorldDialog>();
    auto& options =
        Engine::GameObject::Create("Options Screen").AddComponent<Screens::OptionsScreen>();
    auto& stats = Engine::GameObject::Create("Statistics").AddComponent<Screens::StatsScreen>();
    Engine::GameObject::Create("Confirm Pop-up").AddComponent<Screens::ConfirmPopUp>();

    worlds.preferences = &MenuPreferences();
    worlds.openGameScene = [](int32_t slot) {
        OpenGameScene(slot, MenuPreferences(), MenuSceneLoader());
    };
    // The callbacks here hold other components by reference, so they must not be called once those
    // objects are destroyed; all of them are created together in this function.
    worlds.showMainMenu = [&menu] { menu.Show(); };
    worlds.showNewWorldDialog = [&dialog] { dialog.Show(); };

    // The dialog opens from the menu or from the list; cancelling goes back
    // to whichever of them is up (the menu stays under the dialog).
    dialog.onCreate = [&worlds](const std::string& name, int32_t seed) {
        worlds.StartNewGame(name, seed);
    };

    menu.clickedNewWorld = [&dialog] { dialog.Show(); };
    menu.canContinue = [&worlds] { return worlds.LastPlayedWorld().has_value(); };
    menu.clickedContinue = [&worlds] {
        // Asked again at the click instead of being kept from canContinue, so a world that has
        // gone in between leads to nothing being loaded.
        if (const std::optional<int32_t> last = worlds.LastPlayedWorld()) {
            worlds.LoadWorld(*last);
        }
    };
    menu.clickedWorlds = [&worlds] { worlds.Show(); };
    menu.clickedOptions = [&options] { options.Show(); };
    menu.clickedStats = [&stats] { stats.Show(); };
    menu.clickedQuit = [] { Engine::Application::Quit(); };

    options.inGame = false;
    options.showMainMenu = [&menu] { menu.Show(); };
    options.applySettings = [](const Screens::GameSettings& settings) {
        ApplyGameSettings(settings, nullptr, false);
    };
    stats.showMainMenu = [&menu] { menu.Show(); };
}

}  // namespace Delvemark::App
