#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "engine/Component.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/SpriteAtlas.h"
#include "framework/IconProgressBar.h"

namespace Delvemark::Screens {

// What the HUD bars show, read once a frame from the player.
struct HudValues {
    float health = 0.0f;
    float maxHealth = 20.0f;
    float armour = 0.0f;
    float maxArmour = 20.0f;
    float hunger = 0.0f;  // fullness: 0 empty, maxHunger full
    float maxHunger = 20.0f;
    float air = 0.0f;  // seconds of air left, negative once drowning
    float maxAir = 30.0f;
    bool airShown = false;  // the player swims under water
};

// The in-world overlay's stat bars: health and armour above the left half
// of the bottom edge, hunger and air above the right half, each a row of
// ten icons, and the crosshair in the middle of the screen. Every frame the
// bars take their values from `values`; the air bar shows only while
// `airShown` says the player is under water.
//
// The component draws into a canvas on its own object, made when none is
// there. Configure `sprites` and `values` before it starts:
//   auto& hud = GameObject::Create("HUD").AddComponent<Screens::HudBars>();
//   hud.sprites = HudSprites::Create();
//   hud.values = [&player] { return player.CurrentHudValues(); };
// Main thread only.
class HudBars : public Engine::Component {
public:
    // The sprite names the atlas must hold: a full icon and an empty backing
    // per bar, and the crosshair.
    static constexpr std::string_view HealthFullSprite = "healthFull";
    static constexpr std::string_view HealthEmptySprite = "healthEmpty";
    static constexpr std::string_view ArmourFullSprite = "armourFull";
    static constexpr std::string_view ArmourEmptySprite = "armourEmpty";
    static constexpr std::string_view HungerFullSprite = "hungerFull";
    static constexpr std::string_view HungerEmptySprite = "hungerEmpty";
    static constexpr std::string_view AirFullSprite = "airFull";
    static constexpr std::string_view AirEmptySprite = "airEmpty";
    static constexpr std::string_view CrosshairSprite = "crosshair";

    static constexpr int IconsPerBar = 10;

    std::shared_ptr<const Engine::SpriteAtlas> sprites;
    std::function<HudValues()> values;
    // Screen pixels per sprite texel at the canvas's reference resolution.
    float iconScale = 2.0f;

    void Awake() override;
    void Start() override;
    void Update() override;

    // The whole overlay, bars and crosshair.
    void Show() { SetShown(true); }
    void Hide() { SetShown(false); }
    bool IsShown() const;
    // Hidden while a screen has the pointer; never shown without its sprite.
    void SetCrosshairShown(bool shown);

    Engine::Canvas* GetCanvas() const { return canvas; }
    // Null until the component has started.
    BrennixFramework::IconProgressBar* HealthBar() const { return healthBar.get(); }
    BrennixFramework::IconProgressBar* ArmourBar() const { return armourBar.get(); }
    BrennixFramework::IconProgressBar* HungerBar() const { return hungerBar.get(); }
    BrennixFramework::IconProgressBar* OxygenBar() const { return oxygenBar.get(); }
    Engine::UiNode* Crosshair() const { return crosshair; }
    // The node the overlay's parts hang from; null until the component has started.
    Engine::UiNode* Overlay() const { return overlay; }

private:
    void SetShown(bool shown);
    void Build();
    std::unique_ptr<BrennixFramework::IconProgressBar> MakeBar(const char* name, glm::vec2 pivot,
                                                               glm::vec2 position,
                                                               std::string_view full,
                                                               std::string_view empty,
                                                               bool showFractions);
    std::shared_ptr<const Engine::Sprite> FindSprite(std::string_view name) const;

    Engine::Canvas* canvas = nullptr;
    Engine::UiNode* overlay = nullptr;
    Engine::UiNode* crosshair = nullptr;
    std::unique_ptr<BrennixFramework::IconProgressBar> healthBar;
    std::unique_ptr<BrennixFramework::IconProgressBar> armourBar;
    std::unique_ptr<BrennixFramework::IconProgressBar> hungerBar;
    std::unique_ptr<BrennixFramework::IconProgressBar> oxygenBar;
    bool shownBeforeStart = true;
    bool crosshairShown = true;
};

}  // namespace Delvemark::Screens
