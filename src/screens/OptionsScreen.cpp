/*
 * Runs the options as one root with three panels, where the buttons swap Main for Video or
 * Controls and back. Changes to the settings object pass through SettingsChanged, which saves
 * them, hands them to applySettings and rewrites the texts through Refresh. The view distance
 * takes its own path: to PlayerPrefs in the menu, to the callbacks in a running world. Rebinding
 * spans frames, as StartRebinding only notes which key is wanted and Update waits for the press.
 * Awake must build the nodes before the panels can be switched.
 */
#include "screens/OptionsScreen.h"

#include <string>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiNode.h"
#include "gameplay/PlayerActions.h"
#include "screens/ScreenWidgets.h"
#include "screens/UIManager.h"

namespace Delvemark::Screens {
namespace {

constexpr glm::vec2 PanelSize{560.0f, 560.0f};
constexpr glm::vec2 WideButton{512.0f, 44.0f};
constexpr glm::vec2 SmallButton{56.0f, 40.0f};
constexpr glm::vec2 SettingLabel{380.0f, 40.0f};
constexpr int OptionsSortOrder = 20;

// Zero and negative caps both read as none.
std::string CapText(int cap) {
    return cap > 0 ? fmt::format("Frame-rate cap: {}", cap) : "Frame-rate cap: none";
}

// Builds one row with a value text and its two buttons. The label goes back through the reference
// so that Refresh can rewrite it later; it is empty until then.
Engine::UiNode& Stepper(Engine::UiNode& panel, const char* name, Engine::UiNode*& label,
                        std::function<void()> minus, std::function<void()> plus) {
    Engine::UiNode& row = Widgets::Row(panel, name, SmallButton.y);
    label = &Widgets::Label(row, "Value", "", SettingLabel);
    Widgets::Button(row, "Minus", "-", SmallButton, std::move(minus));
    Widgets::Button(row, "Plus", "+", SmallButton, std::move(plus));
    return row;
}

}  // namespace

void OptionsScreen::Awake() {
    canvas = &Widgets::AddScreenCanvas(gameObject(), OptionsSortOrder);
    settings = GameSettings::Load();
    Build();
}

void OptionsScreen::Start() {
    // Without a stored preference the member's default of 16 stays. A stored number passes through
    // UsableViewDistance before it is used.
    if (Engine::PlayerPrefs::HasKey(std::string(ChunkRangePreference))) {
        maxSpawnRange =
            UsableViewDistance(Engine::PlayerPrefs::GetInt(std::string(ChunkRangePreference)));
    }
    mainTransition.ResetToStart();
    Refresh();
}

void OptionsScreen::Build() {
    root = &Widgets::ScreenRoot(*canvas, "Options");
    Engine::UiNode& dim = root->AddChild("Dim");
    dim.rect.Stretch();
    dim.image = Engine::UiImage{nullptr, Widgets::DimColour};
    // This transition works on the whole screen, dimming included; the three panel transitions
    // below swap parts inside it.
    mainTransition = Engine::UiTransition(root);

    Engine::UiNode& main = Widgets::CentredPanel(*root, "Main", PanelSize);
    title = &Widgets::Label(main, "Title", "Options", {512.0f, 60.0f}, Widgets::TitleScale);
    Widgets::Button(main, "Resume", "Resume", WideButton, [this] { Hide(); });
    Widgets::Button(main, "Video", "Video", WideButton, [this] { ShowVideoOptions(); });
    Widgets::Button(main, "Controls", "Controls", WideButton, [this] { ShowControls(); });
    Widgets::Button(main, "ReturnToMenu", "Save and return to menu", WideButton,
                    [this] { ReturnToMainMenu(); });
    Widgets::Button(main, "Quit", "Save and quit", WideButton, [this] { QuitGame(); });
    Widgets::Button(main, "Back", "Back", WideButton, [this] { ClickedCloseButton(); });
    mainButtonsTransition = Engine::UiTransition(&main);
    // Main is the panel in view when the screen first opens, so it alone starts shown; Video and
    // Controls start reset.
    mainButtonsTransition.ShowAtOnce();

    Engine::UiNode& video = Widgets::CentredPanel(*root, "Video", PanelSize);
    Widgets::Label(video, "Title", "Video", {512.0f, 60.0f}, Widgets::TitleScale);
    Stepper(
        video, "ViewDistance", chunkDistanceLabel, [this] { MinusChunkDistance(); },
        [this] { PlusChunkDistance(); });
    Stepper(
        video, "FieldOfView", fieldOfViewLabel, [this] { ChangeFieldOfView(-5); },
        [this] { ChangeFieldOfView(5); });
    Stepper(
        video, "Sensitivity", sensitivityLabel, [this] { ChangeSensitivity(-1); },
        [this] { ChangeSensitivity(1); });
    frameRateButton =
        &Widgets::Button(video, "FrameRateCap", "", WideButton, [this] { NextFrameRateCap(); });
    fullscreenButton =
        &Widgets::Button(video, "Fullscreen", "", WideButton, [this] { ToggleFullscreen(); });
    Widgets::Button(video, "Back", "Back", WideButton, [this] { HideVideoOptions(); });
    videoOptionsTransition = Engine::UiTransition(&video);
    videoOptionsTransition.ResetToStart();

    Engine::UiNode& controls = Widgets::CentredPanel(*root, "Controls", {560.0f, 640.0f});
    Widgets::Label(controls, "Title", "Controls", {512.0f, 48.0f}, Widgets::TitleScale);
    inventoryKeyButton = &Widgets::Button(controls, "InventoryKey", "", WideButton,
                                          [this] { StartRebinding(true); });
    craftingKeyButton = &Widgets::Button(controls, "CraftingKey", "", WideButton,
                                         [this] { StartRebinding(false); });
    // These lines are written once here. Refresh does not touch them, so they would not follow a
    // later change to the actions, unlike the two key buttons above.
    for (const PlayerAction& action : PlayerActions()) {
        // A mouse button number of 0 or more takes precedence over the key: 0 reads as left and
        // any higher number as right.
        const std::string input = action.mouseButton >= 0
                                      ? (action.mouseButton == 0 ? "left button" : "right button")
                                      : std::string(Engine::KeyName(action.key));
        Widgets::Label(controls, std::string(action.name),
                       fmt::format("{}: {}", action.name, input), {512.0f, 22.0f}, 1.5f);
    }
    Widgets::Button(controls, "Back", "Back", WideButton, [this] { HideControls(); });
    controlsTransition = Engine::UiTransition(&controls);
    controlsTransition.ResetToStart();
}

void OptionsScreen::Update() {
    const float delta = Engine::Time::unscaledDeltaTime();
    // Ticked whether or not the screen is open, because Hide clears the opened flag before its
    // transition has run.
    for (Engine::UiTransition* transition :
         {&mainTransition, &mainButtonsTransition, &videoOptionsTransition, &controlsTransition}) {
        transition->Tick(delta);
    }
    if (rebinding && opened) {
        // Code 0 is skipped, and Count is the end of the range, not a key. If two keys go down in
        // the same frame, the lower code wins, as the loop stops at the first one found.
        for (int k = 1; k < static_cast<int>(Engine::KeyCode::Count); k++) {
            const auto key = static_cast<Engine::KeyCode>(k);
            if (!Engine::Input::GetKeyDown(key)) {
                continue;
            }
            // Escape ends the wait and leaves both bindings as they were, so it cannot be bound
            // itself.
            if (key != Engine::KeyCode::Escape) {
                (*rebinding ? settings.inventoryKey : settings.craftingKey) = key;
                SettingsChanged();
            }
            // SettingsChanged has refreshed already, but while the wait was still on. Without this
            // reset and the second Refresh the button would go on saying "Press a key...".
            rebinding.reset();
            Refresh();
            break;
        }
    }
}

// The live distance counts only in a game with its getter set; in any other case the menu's value
// is shown.
int32_t OptionsScreen::ShownViewDistance() const {
    if (inGame && runningViewDistance) {
        return runningViewDistance();
    }
    return maxSpawnRange;
}

void OptionsScreen::Refresh() {
    // Before Build has run there are no texts to write to.
    if (root == nullptr) {
        return;
    }
    Widgets::SetText(*title, inGame ? "Paused" : "Options");
    // The buttons are looked up by path, so these names must match the ones given in Build, and
    // the buttons must stay directly under Main. Resume, ReturnToMenu and Quit show in a game,
    // Back only in the menu.
    for (const char* name : {"Resume", "ReturnToMenu", "Quit"}) {
        root->FindPath(std::string("Main/") + name)->SetActive(inGame);
    }
    root->FindPath("Main/Back")->SetActive(!inGame);
    Widgets::SetText(*chunkDistanceLabel,
                     fmt::format("View distance: {} chunks", ShownViewDistance()));
    Widgets::SetText(*fieldOfViewLabel, fmt::format("Field of view: {}", settings.fieldOfView));
    Widgets::SetText(*sensitivityLabel,
                     fmt::format("Mouse sensitivity: {}", settings.mouseSensitivity));
    Widgets::SetText(*frameRateButton, CapText(settings.frameRateCap));
    Widgets::SetText(*fullscreenButton, settings.fullscreen ? "Fullscreen: on" : "Fullscreen: off");
    // The wait belongs to one of the two buttons, so having a value is not enough: it must also
    // match. With rebinding holding false, the crafting button asks for a key while the inventory
    // button still shows its own.
    const auto keyText = [this](bool inventory, Engine::KeyCode key) {
        if (rebinding && *rebinding == inventory) {
            return std::string("Press a key...");
        }
        return fmt::format("{} screen: {}", inventory ? "Inventory" : "Crafting",
                           Engine::KeyName(key));
    };
    Widgets::SetText(*inventoryKeyButton, keyText(true, settings.inventoryKey));
    Widgets::SetText(*craftingKeyButton, keyText(false, settings.craftingKey));
}

void OptionsScreen::Show() {
    mainTransition.Show();
    // Set before the manager and the HUD callback run, so code they reach sees this screen as
    // open.
    opened = true;
    Refresh();
    if (inGame) {
        if (UIManager::Instance != nullptr) {
            UIManager::Instance->OpenGUI(UIManager::State::Options);
        }
        if (showHud) {
            showHud(false);
        }
    }
}

void OptionsScreen::Hide() {
    if (!opened) {
        return;
    }
    // Cleared before CloseGUI, which hides the screens again and so comes
    // back here: that second call must find the screen closed.
    opened = false;
    // Drops a pending wait; otherwise IsRebinding would stay true after the screen has closed.
    rebinding.reset();
    mainTransition.Hide();
    if (!inGame) {
        if (showMainMenu) {
            showMainMenu();
        }
        return;
    }
    if (showHud) {
        showHud(true);
    }
    if (UIManager::Instance != nullptr) {
        UIManager::Instance->CloseGUI();
    }
}

// Works as a toggle: a second call closes the screen again.
void OptionsScreen::Open() {
    if (opened) {
        Hide();
    } else {
        Show();
    }
}

void OptionsScreen::ClickedCloseButton() {
    Hide();
}

void OptionsScreen::ShowVideoOptions() {
    videoOptionsTransition.Show();
    // The panels share the centre of the screen, so Main has to leave when Video comes.
    mainButtonsTransition.ResetToStart();
    Refresh();
}

void OptionsScreen::HideVideoOptions() {
    videoOptionsTransition.ResetToStart();
    mainButtonsTransition.Show();
    // In a running world the plus and minus buttons change only the live distance, which is stored
    // here when the panel is left. In the menu each step has already set the preference, and only
    // the Save below is left to do.
    if (inGame && runningViewDistance) {
        Engine::PlayerPrefs::SetInt(std::string(ChunkRangePreference), runningViewDistance());
    }
    Engine::PlayerPrefs::Save();
}

void OptionsScreen::ShowControls() {
    controlsTransition.Show();
    mainButtonsTransition.ResetToStart();
    Refresh();
}

void OptionsScreen::HideControls() {
    // Leaving the panel cancels the wait, or the next key pressed would still be bound.
    rebinding.reset();
    controlsTransition.ResetToStart();
    mainButtonsTransition.Show();
}

// In a running world with both callbacks set, the step goes to the world and stops at
// MaxViewDistance. Otherwise it changes the menu's own value, stops at MaxMenuViewDistance and
// sets the preference at once. At the limit nothing changes.
void OptionsScreen::PlusChunkDistance() {
    if (inGame && runningViewDistance && setRunningViewDistance) {
        if (runningViewDistance() < MaxViewDistance) {
            setRunningViewDistance(runningViewDistance() + 1);
        }
    } else if (maxSpawnRange < MaxMenuViewDistance) {
        maxSpawnRange++;
        Engine::PlayerPrefs::SetInt(std::string(ChunkRangePreference), maxSpawnRange);
    }
    // Asks the getter again, so the label shows the distance the world reports after the step, not
    // the one requested.
    Refresh();
}

void OptionsScreen::MinusChunkDistance() {
    if (inGame && runningViewDistance && setRunningViewDistance) {
        // The lower limit is MinViewDistance in both branches, whereas the upper limits have
        // separate constants.
        if (runningViewDistance() > MinViewDistance) {
            setRunningViewDistance(runningViewDistance() - 1);
        }
    } else if (maxSpawnRange > MinViewDistance) {
        maxSpawnRange--;
        Engine::PlayerPrefs::SetInt(std::string(ChunkRangePreference), maxSpawnRange);
    }
    Refresh();
}

// Does not close the screen itself: leaving is up to the callback, and without one the button does
// nothing.
void OptionsScreen::ReturnToMainMenu() {
    if (returnToMainMenu) {
        returnToMainMenu();
    }
}

void OptionsScreen::QuitGame() {
    if (quitGame) {
        quitGame();
    }
}

void OptionsScreen::ChangeFieldOfView(int change) {
    // Clamping the sum makes a step near the end land on the limit: were the maximum 90, a step of
    // 5 from 88 would give 90, not 93.
    settings.fieldOfView = std::clamp(settings.fieldOfView + change, GameSettings::MinFieldOfView,
                                      GameSettings::MaxFieldOfView);
    SettingsChanged();
}

void OptionsScreen::ChangeSensitivity(int change) {
    settings.mouseSensitivity =
        std::clamp(settings.mouseSensitivity + change, GameSettings::MinSensitivity,
                   GameSettings::MaxSensitivity);
    // Runs even when the clamp left the value unchanged, so a click at the limit saves and applies
    // the same settings again.
    SettingsChanged();
}

void OptionsScreen::NextFrameRateCap() {
    settings.frameRateCap = settings.NextFrameRateCap();
    SettingsChanged();
}

void OptionsScreen::ToggleFullscreen() {
    settings.fullscreen = !settings.fullscreen;
    SettingsChanged();
}

// A second call before a key arrives moves the wait to the other binding, since there is only one
// pending request.
void OptionsScreen::StartRebinding(bool inventory) {
    rebinding = inventory;
    Refresh();
}

// Call this after changing a field of settings. Saving does not depend on applySettings being set,
// and Refresh comes last so the texts show the final values.
void OptionsScreen::SettingsChanged() {
    settings.Save();
    if (applySettings) {
        applySettings(settings);
    }
    Refresh();
}

}  // namespace Delvemark::Screens
