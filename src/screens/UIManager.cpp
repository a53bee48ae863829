/*
 * Turns the screen keys into one open screen at a time, held in `state`. Update reads the keys and
 * passes them to HandleKeys, which goes through OpenGUI and CloseGUI. These keep the state, the
 * cursor, the click lock and the player's control in step, and show and hide the screens through
 * the hooks in `screens`. A hook can call back in, as the options screen does when it hides, so
 * the order of the closing steps matters.
 */
#include "screens/UIManager.h"

#include <array>
#include <utility>

#include "engine/Input.h"
#include "screens/OptionsScreen.h"

namespace Delvemark::Screens {
namespace {

template <class Hook, class... Args>
void Call(const Hook& hook, Args&&... args) {
    // A hook left unset is skipped, since calling an empty std::function throws.
    if (hook) {
        hook(std::forward<Args>(args)...);
    }
}

constexpr std::array<std::pair<UIManager::State, std::string_view>, 6> StateNames{{
    {UIManager::State::None, "none"},
    {UIManager::State::Inventory, "inventory"},
    {UIManager::State::Crafting, "crafting"},
    {UIManager::State::ChestInventory, "chest"},
    {UIManager::State::Smelting, "furnace"},
    {UIManager::State::Options, "options"},
}};

// The walking keys: pressing one while an item screen is open walks away
// from it, as moving does.
constexpr std::array<Engine::KeyCode, 4> MovementKeys{Engine::KeyCode::W, Engine::KeyCode::A,
                                                      Engine::KeyCode::S, Engine::KeyCode::D};

}  // namespace

std::string_view UIManager::StateName(State value) {
    for (const auto& [state, name] : StateNames) {
        if (state == value) {
            return name;
        }
    }
    return "none";
}

// On an unknown name `out` keeps the value it had, so the result has to be checked.
bool UIManager::StateFromName(std::string_view name, State& out) {
    for (const auto& [state, text] : StateNames) {
        if (text == name) {
            out = state;
            return true;
        }
    }
    return false;
}

void UIManager::SetCursorFree(bool free) {
    Engine::Input::SetCursorLocked(!free);
}

void UIManager::OpenGUI(State newState) {
    state = newState;
    SetCursorFree(true);
    clickingDisabled = true;
    if (state == State::Inventory) {
        Call(screens.showPlayerScreen);
        Call(screens.showInventory);
    } else if (state != State::Options) {
        if (state == State::Crafting) {
            // The C key sets openingCrafting, so this passes false for the reduced grid; with the
            // flag clear it passes true for the full one.
            Call(screens.showCrafting, !openingCrafting);
        }
        Call(screens.showInventory);
    }
    Call(screens.playerControl, false);
}

void UIManager::CloseGUI() {
    openingCrafting = false;
    if (state == State::None) {
        // Escape during play opens the options screen.
        Call(screens.toggleOptions);
        return;
    }
    CloseScreens();
    // Cleared only after CloseScreens: if the state were already None when the hiding options
    // screen calls CloseGUI, that call would run toggleOptions.
    state = State::None;
    clickingDisabled = false;
    SetCursorFree(false);
    Call(screens.playerControl, true);
}

void UIManager::CloseScreens() {
    SetCursorFree(false);
    Call(screens.touchControlsOverlay, true);
    Call(screens.hideItemScreens);
    // An open options screen calls CloseGUI once more as it hides; it has
    // cleared its own flag by then, so that call ends here.
    Call(screens.hideOptions);
}

void UIManager::Update() {
    // An unset hook counts as a spawned player.
    if (screens.playerSpawned && !screens.playerSpawned()) {
        return;
    }
    // While a key is being rebound no key acts here, so a press of Q or Escape does not also open
    // or close a screen.
    if (OptionsScreen::Instance != nullptr && OptionsScreen::Instance->IsRebinding()) {
        return;
    }
    HandleKeys(Engine::Input::GetKeyDown(escapeKey), Engine::Input::GetKeyDown(inventoryKey),
               Engine::Input::GetKeyDown(craftingKey));
    if (state != State::None && state != State::Options) {
        for (const Engine::KeyCode key : MovementKeys) {
            if (Engine::Input::GetKeyDown(key)) {
                PlayerMoved();
                break;
            }
        }
    }
}

void UIManager::HandleKeys(bool escape, bool inventory, bool crafting) {
    if (escape) {
        CloseGUI();
        return;
    }
    if (inventory) {
        switch (state) {
            case State::None:
                OpenGUI(State::Inventory);
                Call(screens.touchControlsOverlay, false);
                break;
            case State::Inventory:
            case State::Crafting:
                CloseGUI();
                Call(screens.touchControlsOverlay, true);
                break;
            case State::ChestInventory:
                Call(screens.saveCurrentChest);
                CloseGUI();
                break;
            case State::Smelting:
                Call(screens.closeFurnace);
                CloseGUI();
                break;
            case State::Options:
                CloseGUI();
                OpenGUI(State::Inventory);
                Call(screens.touchControlsOverlay, false);
                break;
        }
        return;
    }
    if (crafting) {
        if (state == State::Crafting) {
            CloseGUI();
            return;
        }
        CloseScreens();
        // Set after CloseScreens, because an options screen hiding there calls CloseGUI, which
        // clears the flag; OpenGUI would then show the full grid.
        openingCrafting = true;
        OpenGUI(State::Crafting);
        Call(screens.touchControlsOverlay, false);
    }
}

void UIManager::PlayerMoved() {
    // CloseGUI in state None toggles the options screen, so without this test a call during play
    // would open it.
    if (state != State::None && state != State::Options) {
        CloseGUI();
    }
}

}  // namespace Delvemark::Screens
