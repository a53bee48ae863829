/*
 * Builds an opaque cover with a title and a fill bar, then drives it by polling two callbacks.
 * Awake shows the cover at once, Start takes it away again if the world is already done, and
 * Update copies the progress into the bar until done reports true and the cover is told to hide.
 * Without a progress callback the bar reads 0 while waiting, and without a done callback the cover
 * stays up.
 */
#include "screens/LoadingScreen.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiNode.h"
#include "screens/ScreenWidgets.h"

namespace Delvemark::Screens {
namespace {

// Over the HUD, under the screens (which cannot open before the player is in).
constexpr int LoadingSortOrder = 12;

}  // namespace

void LoadingScreen::Awake() {
    canvas = &Widgets::AddScreenCanvas(gameObject(), LoadingSortOrder);
    root = &Widgets::ScreenRoot(*canvas, "Loading");
    Engine::UiNode& cover = root->AddChild("Cover");
    cover.rect.Stretch();
    cover.image = Engine::UiImage{nullptr, Engine::Color(0.08f, 0.1f, 0.13f, 1.0f)};
    Engine::UiNode& panel = Widgets::CentredPanel(*root, "Panel", {640.0f, 200.0f});
    panel.image->color.a = 0.0f;
    Widgets::Label(panel, "Title", "Building the world...", {592.0f, 60.0f}, Widgets::TitleScale);
    Engine::UiNode& frame = Widgets::Panel(panel, "Bar", {592.0f, 28.0f}, Widgets::CellColour);
    bar = &frame.AddChild("Fill");
    bar->rect.Stretch();
    bar->raycastTarget = false;
    bar->image = Engine::UiImage{nullptr, Engine::Color(0.45f, 0.75f, 0.35f, 1.0f),
                                 Engine::ImageType::Filled, 0.0f};
    mainTransition = Engine::UiTransition(root, 0.4f);
    mainTransition.ShowAtOnce();
}

void LoadingScreen::Start() {
    if (done && done()) {
        mainTransition.ResetToStart();
    }
}

void LoadingScreen::Update() {
    mainTransition.Tick(Engine::Time::unscaledDeltaTime());
    if (!mainTransition.IsShown()) {
        return;
    }
    const float wanted = progress ? progress() : 0.0f;
    // The finite test is needed because clamp lets NaN through: NaN and the infinities give 0,
    // while 1.3 gives 1.
    shownProgress = std::isfinite(wanted) ? std::clamp(wanted, 0.0f, 1.0f) : 0.0f;
    bar->image->fillAmount = shownProgress;
    if (done && done()) {
        // The reported progress may still be short of 1 when done turns true, so the bar is filled
        // before the cover goes.
        shownProgress = 1.0f;
        bar->image->fillAmount = 1.0f;
        mainTransition.Hide();
    }
}

}  // namespace Delvemark::Screens
