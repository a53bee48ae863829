/*
 * Creates the screens of a running world and joins them to the player, HUD and world session by
 * callbacks. AddGameScreens makes the UIManager and fills its callback table; AddItemScreens then
 * extends it and wraps the playerControl callback found there, so it has to run second. Lambdas
 * holding references need the player, HUD, session and screens to outlive the calls, while
 * crafting, chests and furnaces are looked up through their Instance pointers at call time.
 * ApplyGameSettings carries option values into the engine, the player and the manager, first with
 * the stored settings and later from the options screen.
 */
#include "app/GameScreens.h"

#include "app/LeaveWorld.h"
#include "app/Scenes.h"
#include "app/WorldSession.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/ui/UiInputDriver.h"
#include "gameplay/FPSInputController.h"
#include "gameplay/MouseCapture.h"
#include "gameplay/MouseLook.h"
#include "gameplay/Player.h"
#include "items/ChestManager.h"
#include "items/Crafting.h"
#include "items/FurnaceManager.h"
#include "screens/ConfirmPopUp.h"
#include "screens/ContainerScreens.h"
#include "screens/GameSettings.h"
#include "screens/HudBars.h"
#include "screens/InventoryScreen.h"
#include "screens/LoadingScreen.h"
#include "screens/OptionsScreen.h"
#include "screens/QuickBarHud.h"
#include "screens/UIManager.h"

namespace Delvemark::App {
namespace {

using Screens::UIManager;

// Camera control, walking and the crosshair go together: off while a
// screen is open, on while playing.
void SetPlayerControl(Player& player, Screens::HudBars& hud, bool playing) {
    player.DisableEnableCamera(playing);
    // A player on a scripted walk is built without this component, so the lookup may find nothing.
    if (auto* input = player.gameObject().GetComponent<Moving::FPSInputController>()) {
        input->SetEnabled(playing);
    }
    hud.SetCrosshairShown(playing);
}

}  // namespace

namespace {

// The inventory with the crafting grid, the chest and furnace screens and
// the HUD's quick bar, over the items of the world that opens with the scene.
void AddItemScreens(UIManager& manager, Screens::HudBars& hud) {
    auto& inventory =
        Engine::GameObject::Create("Inventory Screen").AddComponent<Screens::InventoryScreen>();
    auto& chest = Engine::GameObject::Create("Chest Screen").AddComponent<Screens::ChestScreen>();
    auto& furnace = Engine::GameObject::Create("Furnace Screen").AddComponent<Screens::FurnaceUI>();
    auto& quickBar = Engine::GameObject::Create("Quick Bar").AddComponent<Screens::QuickBarHud>();
    // The chest and furnace screens share this one inventory screen rather than having their own.
    chest.inventory = &inventory;
    furnace.inventory = &inventory;
    // Goes through the manager, whose state decides whether a screen counts as open, instead of
    // hiding just this screen.
    inventory.clickedCloseButton = [&manager] { manager.CloseGUI(); };

    manager.screens.showInventory = [&inventory] { inventory.Show(); };
    manager.screens.showCrafting = [](bool fullGrid) {
        // Looked up at each call, so the scene can be built before a crafting grid exists; without
        // one the call does nothing.
        if (Crafting::Instance != nullptr) {
            Crafting::Instance->Show(fullGrid);
        }
    };
    // Hides all four whichever of them is open, so the manager need not say which.
    manager.screens.hideItemScreens = [&inventory, &chest, &furnace] {
        inventory.Hide();
        if (Crafting::Instance != nullptr) {
            Crafting::Instance->Hide();
        }
        chest.Hide();
        furnace.Hide();
    };
    manager.screens.saveCurrentChest = [] {
        if (ChestManager::Instance != nullptr) {
            ChestManager::Instance->SaveCurrentChest();
        }
    };
    manager.screens.closeFurnace = [] {
        if (FurnaceManager::Instance != nullptr) {
            FurnaceManager::Instance->CloseGUI();
        }
    };
    // Copied before the member is replaced: a lambda that read the member itself would call itself
    // without end.
    const auto previousControl = manager.screens.playerControl;
    manager.screens.playerControl = [previousControl, &quickBar](bool playing) {
        if (previousControl) {
            previousControl(playing);
        }
        // The quick bar follows the same flag as the camera and the crosshair, and changes after
        // them.
        quickBar.SetShown(playing);
    };
    (void)hud;
}

}  // namespace

// Each target is optional: without a main camera, a player or a UIManager, that part is skipped
// and the rest still applies.
void ApplyGameSettings(const Screens::GameSettings& settings, Player* player, bool atStart) {
    if (Engine::Camera* camera = Engine::Camera::Main()) {
        camera->fieldOfView = static_cast<float>(settings.fieldOfView);
    }
    if (player != nullptr) {
        // Holds two looks with the character motor, one per axis, and one on a scripted walk. Both
        // sensitivities are set on each, so it doesn't matter which axis a look turns.
        for (BrennixFramework::MouseLook* look : player->mouseInput) {
            if (look != nullptr) {
                look->sensitivityX = static_cast<float>(settings.mouseSensitivity);
                look->sensitivityY = static_cast<float>(settings.mouseSensitivity);
            }
        }
    }
    if (UIManager::Instance != nullptr) {
        UIManager::Instance->inventoryKey = settings.inventoryKey;
        UIManager::Instance->craftingKey = settings.craftingKey;
    }
    // At the start a window the command line made fullscreen stays so.
    if (!atStart || settings.frameRateCap > 0) {
        // A cap of 0 at the start makes no request, but a later 0 is passed on, so it can replace
        // an earlier cap of 60.
        Engine::Application::RequestFrameRateCap(settings.frameRateCap);
    }
    if (!atStart || settings.fullscreen) {
        Engine::Application::RequestFullscreen(settings.fullscreen);
    }
}

// Needs a world whose player and session are both set, since they are dereferenced at once.
void AddGameScreens(const GameWorldObjects& world, Screens::HudBars& hud) {
    Player& player = *world.player;
    WorldSession& session = *world.session;

    Engine::GameObject& object = Engine::GameObject::Create("Screens");
    object.AddComponent<Engine::UiInputDriver>();
    auto& manager = object.AddComponent<UIManager>();
    manager.screens.playerControl = [&player, &hud](bool playing) {
        SetPlayerControl(player, hud, playing);
    };
    manager.screens.playerSpawned = [&player] { return player.IsInControl(); };

    Engine::GameObject& optionsObject = Engine::GameObject::Create("Options Screen");
    auto& options = optionsObject.AddComponent<Screens::OptionsScreen>();
    options.inGame = true;
    // The session may have no manager yet; the range then reads as 0 and a new one is dropped.
    options.runningViewDistance = [&session] {
        return session.Manager() != nullptr ? session.Manager()->MaxSpawnRange() : 0;
    };
    options.setRunningViewDistance = [&session](int32_t range) {
        if (session.Manager() != nullptr) {
            session.Manager()->MaxSpawnRange(range);
        }
    };
    options.showHud = [&hud](bool shown) {
        if (shown) {
            hud.Show();
        } else {
            hud.Hide();
        }
    };
    options.returnToMainMenu = [] { LeaveWorld(false); };
    options.quitGame = [] { LeaveWorld(true); };
    // Passes false for atStart, so switching fullscreen off or the cap to 0 is really requested.
    options.applySettings = [&player](const Screens::GameSettings& settings) {
        ApplyGameSettings(settings, &player, false);
    };
    // Only opens, despite the name; hiding has its own callback below.
    manager.screens.toggleOptions = [&options] { options.Open(); };
    manager.screens.hideOptions = [&options] { options.Hide(); };

    Engine::GameObject::Create("Confirm Pop-up").AddComponent<Screens::ConfirmPopUp>();
    AddItemScreens(manager, hud);

    auto& loading =
        Engine::GameObject::Create("Loading Screen").AddComponent<Screens::LoadingScreen>();
    loading.progress = [&session] { return session.StartingAreaProgress(); };
    // A camera pose from the command line looks at its spot from the first
    // frame on (screenshot runs); otherwise the cover hides the world until
    // the player is in.
    const bool posed = CurrentGameSceneSettings().cameraPose.has_value();
    // The pose flag is copied, so later changes to the scene settings don't affect a cover already
    // made.
    loading.done = [&player, posed] { return posed || player.IsInControl(); };

    // Absent on a scripted walk, like the input controller.
    if (auto* capture = player.gameObject().GetComponent<MouseCapture>()) {
        capture->screenOpen = [] {
            // With no manager, no screen counts as open.
            return UIManager::Instance != nullptr &&
                   UIManager::Instance->state != UIManager::State::None;
        };
    }
    // Comes after the UIManager is added, because the screen keys go to UIManager::Instance and
    // are skipped when it is null.
    ApplyGameSettings(Screens::GameSettings::Load(), &player, true);
}

}  // namespace Delvemark::App
