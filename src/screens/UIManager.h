#pragma once

#include <functional>
#include <string_view>

#include "engine/KeyCode.h"
#include "engine/SingletonComponent.h"

namespace Delvemark::Screens {

// Which of the game scene's screens is open. In `None` the player plays:
// cursor locked, camera turning, block clicks live. With a screen open the
// cursor is free and the player frozen.
//
// Escape, Q and C map onto the screens each frame. One of them acts per
// frame, Escape first: Escape and Q pressed together open only the options
// screen, rather than flashing it and landing in the inventory.
class UIManager : public Engine::SingletonComponent<UIManager> {
public:
    enum class State {
        None = 0,
        Inventory = 1,
        Crafting = 2,
        ChestInventory = 3,
        Smelting = 4,
        Options = 5
    };

    // What the manager drives, wired by the scene; any may be left unset.
    struct Screens {
        std::function<void()> showPlayerScreen;
        std::function<void()> showInventory;
        // The crafting grid: full from a bench, reduced from the C key.
        std::function<void(bool fullGrid)> showCrafting;
        // Hides the inventory, crafting, player, furnace and chest screens.
        std::function<void()> hideItemScreens;
        // The options screen's Hide and its show/hide toggle (Open).
        std::function<void()> hideOptions;
        std::function<void()> toggleOptions;
        std::function<void()> saveCurrentChest;
        std::function<void()> closeFurnace;
        // Camera control, movement and the crosshair: on while playing.
        std::function<void(bool playing)> playerControl;
        std::function<void(bool shown)> touchControlsOverlay;
        // Whether the player is in the world; the keys do nothing before.
        std::function<bool()> playerSpawned;
    };
    Screens screens;

    Engine::KeyCode escapeKey = Engine::KeyCode::Escape;
    Engine::KeyCode inventoryKey = Engine::KeyCode::Q;
    Engine::KeyCode craftingKey = Engine::KeyCode::C;

    State state = State::None;
    // The crafting screen is being opened with the C key (reduced grid).
    bool openingCrafting = false;
    // True exactly while a screen is open: block clicks are ignored.
    bool clickingDisabled = false;

    void OpenGUI(State newState);
    void CloseGUI();
    void CloseScreens();
    // The screen keys of this frame.
    void Update() override;
    // A key press as Update reads it (for play scripts and tests).
    void HandleKeys(bool escape, bool inventory, bool crafting);
    // The player moved (a movement key) while an item screen was open.
    void PlayerMoved();

    static std::string_view StateName(State state);
    // The state of a name as StateName gives it; None for an unknown name.
    static bool StateFromName(std::string_view name, State& out);

private:
    void SetCursorFree(bool free);
};

}  // namespace Delvemark::Screens
