/*
 * Builds the menu's buttons once and sends their clicks through Clicked to callbacks that may be
 * left unset. Start opens the menu without a fade; later calls of Show play the transition and ask
 * canContinue again, so the Continue button follows the current answer. Awake has to run first,
 * because Show uses the button stored there.
 */
#include "screens/MainMenuScreen.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiNode.h"
#include "screens/ScreenWidgets.h"

namespace Delvemark::Screens {
namespace {

constexpr glm::vec2 ButtonSize{432.0f, 50.0f};
constexpr int MenuSortOrder = 5;

}  // namespace

void MainMenuScreen::Awake() {
    canvas = &Widgets::AddScreenCanvas(gameObject(), MenuSortOrder);
    root = &Widgets::ScreenRoot(*canvas, "MainMenu");
    Engine::UiNode& backdrop = root->AddChild("Backdrop");
    backdrop.rect.Stretch();
    backdrop.image = Engine::UiImage{nullptr, BackdropColour};
    Engine::UiNode& panel = Widgets::CentredPanel(*root, "Panel", {480.0f, 520.0f});
    // The panel is wanted for its layout alone, so its background is made transparent and the
    // backdrop shows through.
    panel.image->color.a = 0.0f;
    Widgets::Label(panel, "Title", "Delvemark", {432.0f, 80.0f}, 5.0f);
    Widgets::Button(panel, "NewWorld", "New world", ButtonSize,
                    [this] { Clicked(clickedNewWorld, false); });
    // Kept, unlike the other buttons, because Show switches it on and off.
    continueButton = &Widgets::Button(panel, "Continue", "Continue", ButtonSize,
                                      [this] { Clicked(clickedContinue, false); });
    Widgets::Button(panel, "Worlds", "Worlds", ButtonSize,
                    [this] { Clicked(clickedWorlds, true); });
    Widgets::Button(panel, "Options", "Options", ButtonSize,
                    [this] { Clicked(clickedOptions, true); });
    Widgets::Button(panel, "Statistics", "Statistics", ButtonSize,
                    [this] { Clicked(clickedStats, true); });
    Widgets::Button(panel, "Quit", "Quit", ButtonSize, [this] { Clicked(clickedQuit, false); });
    mainTransition = Engine::UiTransition(root);
}

void MainMenuScreen::Start() {
    Engine::Log::Info("The main menu is open");
    Show();
    // The first screen of the game is there with the window, not faded in.
    mainTransition.ShowAtOnce();
}

void MainMenuScreen::Update() {
    mainTransition.Tick(Engine::Time::unscaledDeltaTime());
}

void MainMenuScreen::OnApplicationQuit() {
    Engine::PlayerPrefs::Save();
}

void MainMenuScreen::Show() {
    // An unset canContinue counts as a no.
    continueButton->SetActive(canContinue && canContinue());
    mainTransition.Show();
}

void MainMenuScreen::Hide() {
    mainTransition.ResetToStart();
}

// Hides before acting, so an action that shows the menu again has the last word; the other order
// would hide it once more. Worlds, Options and Statistics pass true, while New world, Continue and
// Quit leave the menu in place.
void MainMenuScreen::Clicked(const std::function<void()>& action, bool hide) {
    if (hide) {
        Hide();
    }
    if (action) {
        action();
    }
}

}  // namespace Delvemark::Screens
