#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/SingletonComponent.h"
#include "engine/ui/UiTransition.h"
#include "screens/GameSettings.h"

namespace Engine {
class Canvas;
class UiNode;
}  // namespace Engine

namespace Delvemark::Screens {

// The options screen, in both scenes. In the menu it changes the stored view
// distance for the next game; in a running world it is also the pause
// screen (Escape): resume, the options, and the way back to the main menu.
// Its panels: "Main" (the buttons), "Video" (view distance, field of view,
// mouse sensitivity, frame-rate cap, fullscreen) and "Controls" (the key
// bindings).
class OptionsScreen : public Engine::SingletonComponent<OptionsScreen> {
public:
    // Set by the scene: true in the game scene.
    bool inGame = false;
    // The running world's view distance (game scene).
    std::function<int32_t()> runningViewDistance;
    std::function<void(int32_t)> setRunningViewDistance;
    // Menu scene: shows the main menu again.
    std::function<void()> showMainMenu;
    // Game scene: the HUD, leaving for the menu (saving first), quitting.
    std::function<void(bool shown)> showHud;
    std::function<void()> returnToMainMenu;
    std::function<void()> quitGame;
    // The other options changed.
    std::function<void(const GameSettings&)> applySettings;

    // The view distance shown in the menu scene.
    int32_t maxSpawnRange = 16;
    bool opened = false;

    void Awake() override;
    void Start() override;
    void Update() override;

    void Show();
    void Hide();
    void Open();
    void ClickedCloseButton();
    void ShowVideoOptions();
    void HideVideoOptions();
    void ShowControls();
    void HideControls();
    void PlusChunkDistance();
    void MinusChunkDistance();
    void ReturnToMainMenu();
    void QuitGame();

    void ChangeFieldOfView(int change);
    void ChangeSensitivity(int change);
    void NextFrameRateCap();
    void ToggleFullscreen();
    // The next key pressed becomes the key of the inventory (or crafting) screen.
    void StartRebinding(bool inventory);

    // Waiting for the key to bind: the screen keys do nothing meanwhile.
    bool IsRebinding() const { return rebinding.has_value(); }
    int32_t ShownViewDistance() const;
    const GameSettings& Settings() const { return settings; }
    Engine::UiNode* Root() const { return root; }

private:
    void Build();
    void Refresh();
    void SettingsChanged();

    Engine::Canvas* canvas = nullptr;
    Engine::UiNode* root = nullptr;
    Engine::UiNode* title = nullptr;
    Engine::UiNode* chunkDistanceLabel = nullptr;
    Engine::UiNode* fieldOfViewLabel = nullptr;
    Engine::UiNode* sensitivityLabel = nullptr;
    Engine::UiNode* frameRateButton = nullptr;
    Engine::UiNode* fullscreenButton = nullptr;
    Engine::UiNode* inventoryKeyButton = nullptr;
    Engine::UiNode* craftingKeyButton = nullptr;
    Engine::UiTransition mainTransition;
    Engine::UiTransition mainButtonsTransition;
    Engine::UiTransition videoOptionsTransition;
    Engine::UiTransition controlsTransition;
    GameSettings settings;
    std::optional<bool> rebinding;  // true: the inventory key
};

}  // namespace Delvemark::Screens
