/*
 * Builds the stat bars and crosshair under one overlay node and feeds the bars from a callback
 * every frame. Awake finds or makes the canvas, Start builds the nodes on it, and Update does
 * nothing until they exist. Visibility requests made earlier are remembered in two flags and
 * applied during the build.
 */
#include "screens/HudBars.h"

#include <cmath>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"

namespace Delvemark::Screens {
namespace {

// The bars stand this far above the bottom edge, leaving room for the quick
// bar below them, and this far to either side of the middle.
constexpr float LowerRowHeight = 56.0f;
constexpr float RowGap = 4.0f;
constexpr float GapFromMiddle = 8.0f;

// The share of its maximum a statistic has; a bad maximum shows nothing.
float Share(float value, float maximum) {
    // Written as a negated comparison so that a NaN maximum fails too. The share is not limited to
    // 0 to 1: 25 of 20 gives 1.25, and negative air gives a negative share.
    if (!(maximum > 0.0f) || !std::isfinite(maximum) || !std::isfinite(value)) {
        return 0.0f;
    }
    return value / maximum;
}

void ShowShare(BrennixFramework::IconProgressBar* bar, float value, float maximum) {
    if (bar == nullptr) {
        return;
    }
    // MakeBar sets maxValue to the icon count, so health 13 of 20 is a share of 0.65 and a value
    // of 6.5 out of 10.
    bar->SetCurrentValue(bar->maxValue * Share(value, maximum));
    bar->Update();
}

}  // namespace

void HudBars::Awake() {
    canvas = gameObject().GetComponent<Engine::Canvas>();
    // A canvas already on the object keeps its own scaling; only one made here gets the 1280 by
    // 720 reference.
    if (canvas == nullptr) {
        canvas = &gameObject().AddComponent<Engine::Canvas>();
        canvas->scaleMode = Engine::CanvasScaleMode::ScaleWithScreenSize;
        canvas->referenceResolution = {1280.0f, 720.0f};
        canvas->matchWidthOrHeight = 0.5f;
    }
}

void HudBars::Start() {
    Build();
}

void HudBars::Build() {
    // The overlay doubles as the mark that building is done, so a second call adds no duplicate
    // nodes.
    if (canvas == nullptr || overlay != nullptr) {
        return;
    }
    // A missing atlas does not stop the build: the bars are still created, and Update relies on
    // that when it uses the oxygen bar without a null test.
    if (!sprites) {
        Engine::Log::Error("The HUD has no sprite atlas; its bars and crosshair stay empty");
    }
    overlay = &canvas->Root().AddChild("HUD");
    overlay->rect.Stretch();
    overlay->raycastTarget = false;
    overlay->SetActive(shownBeforeStart);

    // At the default scale of 2 a row takes 9 * 2 + 4 = 22, which puts the upper bars at 56 + 22 =
    // 78.
    const float rowHeight = 9.0f * iconScale + RowGap;
    const float left = -GapFromMiddle;
    const float right = GapFromMiddle;
    // A pivot x of 1 pins the bar's right edge left of the middle, and the 0 used for hunger and
    // oxygen pins the left edge, so the two columns mirror each other.
    healthBar = MakeBar("Health Bar", {1.0f, 0.0f}, {left, LowerRowHeight}, HealthFullSprite,
                        HealthEmptySprite, true);
    armourBar = MakeBar("Armour Bar", {1.0f, 0.0f}, {left, LowerRowHeight + rowHeight},
                        ArmourFullSprite, ArmourEmptySprite, true);
    hungerBar = MakeBar("Hunger Bar", {0.0f, 0.0f}, {right, LowerRowHeight}, HungerFullSprite,
                        HungerEmptySprite, true);
    // Bubbles go one at a time rather than shrinking.
    oxygenBar = MakeBar("Oxygen Bar", {0.0f, 0.0f}, {right, LowerRowHeight + rowHeight},
                        AirFullSprite, AirEmptySprite, false);
    oxygenBar->Transform().SetActive(false);

    crosshair = &overlay->AddChild("Crosshair");
    crosshair->raycastTarget = false;
    crosshair->rect.SetAnchor({0.5f, 0.5f});
    crosshair->rect.localScale = glm::vec2(iconScale);
    if (auto sprite = FindSprite(CrosshairSprite)) {
        // The size is in sprite texels; the local scale set above enlarges it, so 16 texels cover
        // 32 units at scale 2.
        crosshair->rect.sizeDelta = glm::vec2(sprite->Width(), sprite->Height());
        crosshair->image = Engine::UiImage{sprite};
    }
    // Has to follow the image assignment, since it hides a crosshair that has no image.
    SetCrosshairShown(crosshairShown);
}

std::unique_ptr<BrennixFramework::IconProgressBar> HudBars::MakeBar(
    const char* name, glm::vec2 pivot, glm::vec2 position, std::string_view full,
    std::string_view empty, bool showFractions) {
    Engine::UiNode& node = overlay->AddChild(name);
    node.raycastTarget = false;
    node.rect.SetAnchor({0.5f, 0.0f});
    node.rect.pivot = pivot;
    node.rect.anchoredPosition = position;
    node.rect.localScale = glm::vec2(iconScale);
    auto bar = std::make_unique<BrennixFramework::IconProgressBar>(node);
    bar->mainImage = FindSprite(full);
    bar->backingImage = FindSprite(empty);
    bar->maxValue = static_cast<float>(IconsPerBar);
    bar->showFractions = showFractions;
    // The bar is returned either way, never null; without a finished setup it just gets no icon
    // count.
    if (bar->SetupFinished()) {
        bar->SetMaxIcons(IconsPerBar);
    }
    return bar;
}

std::shared_ptr<const Engine::Sprite> HudBars::FindSprite(std::string_view name) const {
    return sprites ? sprites->Find(name) : nullptr;
}

void HudBars::Update() {
    if (!values || overlay == nullptr) {
        return;
    }
    const HudValues now = values();
    ShowShare(healthBar.get(), now.health, now.maxHealth);
    ShowShare(armourBar.get(), now.armour, now.maxArmour);
    ShowShare(hungerBar.get(), now.hunger, now.maxHunger);
    oxygenBar->Transform().SetActive(now.airShown);
    // A hidden air bar keeps its last value and is refreshed in the same update that shows it
    // again.
    if (now.airShown) {
        ShowShare(oxygenBar.get(), now.air, now.maxAir);
    }
}

bool HudBars::IsShown() const {
    // Before the build this answers with the remembered request, afterwards with the overlay's own
    // active flag.
    return overlay != nullptr ? overlay->ActiveSelf() : shownBeforeStart;
}

void HudBars::SetShown(bool shown) {
    shownBeforeStart = shown;
    if (overlay != nullptr) {
        overlay->SetActive(shown);
    }
}

void HudBars::SetCrosshairShown(bool shown) {
    // The request is stored even when there is no node or image to show, so Build can apply it
    // later.
    crosshairShown = shown;
    if (crosshair != nullptr) {
        crosshair->SetActive(shown && crosshair->image.has_value());
    }
}

}  // namespace Delvemark::Screens
