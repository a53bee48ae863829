/*
 * Checks the HUD by what reaches its draw list rather than by its internal state. A test sets
 * HudValues and runs a frame, in which HudBars fetches them through its values function; the
 * canvas is then laid out and the resulting quads are measured. The order matters: a changed value
 * shows only after a frame, and rectangles are compared only after a layout. The last test builds
 * its own scene, because it needs a HUD that was given no sprites.
 */
#include <gtest/gtest.h>

#include <vector>

#include "content/HudSprites.h"
#include "engine/Clock.h"
#include "engine/FrameLoop.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiDrawList.h"
#include "screens/HudBars.h"

namespace {

using BrennixFramework::IconProgressBar;
using Delvemark::Screens::HudBars;
using Delvemark::Screens::HudValues;
using Engine::UiRect;

constexpr glm::vec2 HudScreen{1280.0f, 720.0f};

// How many icons of a bar show whole, in part (and how much), or not at all.
struct IconCounts {
    int full = 0;
    int partial = 0;
    int empty = 0;
    float part = 0.0f;  // the share of the partial icon

    // The comparison is exact, floats included, which works because the expected shares are 0 or
    // 0.5, both exact in binary.
    friend bool operator==(const IconCounts&, const IconCounts&) = default;
};

// GoogleTest prints a failed comparison through this operator, so the message shows icon counts
// instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const IconCounts& counts) {
    return out << counts.full << " full, " << counts.partial << " partial (" << counts.part << "), "
               << counts.empty << " empty";
}

// The HUD on an object of a running scene, fed from a value the tests set.
class HudBarsTest : public ::testing::Test {
protected:
    HudBarsTest() {
        Engine::GameObject& object = Engine::GameObject::Create("HUD");
        hud = &object.AddComponent<HudBars>();
        hud->sprites = Delvemark::HudSprites::Create();
        // Counting the calls lets a test prove that the HUD fetches its values once per frame.
        hud->values = [this] {
            reads++;
            return values;
        };
        // Sprites and values are set before this first frame; the bars and the canvas are used by
        // the tests only after it.
        loop.RunFrame();
    }
    // Ends the scene while the members that the values function reads through its captured pointer
    // still exist.
    ~HudBarsTest() override { loop.Shutdown(); }

    std::vector<Engine::UiQuad> Drawn() {
        Engine::Canvas& canvas = *hud->GetCanvas();
        // Lays out at HudScreen on each call, so calling this after a layout at another size puts
        // the rectangles back to the small screen.
        canvas.Layout(HudScreen);
        std::vector<Engine::UiQuad> quads;
        canvas.AppendDrawList(quads);
        return quads;
    }

    IconCounts Count(const IconProgressBar& bar) {
        const std::vector<Engine::UiQuad> quads = Drawn();
        IconCounts counts;
        for (int i = 0; i < bar.MaxIcons(); i++) {
            const Engine::UiNode* icon = bar.MainImages()[static_cast<size_t>(i)];
            float shown = 0.0f;
            for (const Engine::UiQuad& quad : quads) {
                if (quad.node == icon) {
                    // A partly filled icon is drawn narrower, so its share is the drawn width over
                    // the full width of its node. An icon with no quad stays at 0 and counts as
                    // empty.
                    shown = quad.rect.Width() / icon->WorldRect().Width();
                }
            }
            if (shown >= 1.0f) {
                counts.full++;
            } else if (shown > 0.0f) {
                counts.partial++;
                counts.part = shown;
            } else {
                counts.empty++;
            }
        }
        return counts;
    }

    size_t QuadsOf(std::string_view spriteName) {
        size_t count = 0;
        for (const Engine::UiQuad& quad : Drawn()) {
            // The comparison adds 0 or 1; the null check comes first because a quad may have no
            // sprite.
            count += quad.sprite != nullptr && quad.sprite->name == spriteName;
        }
        return count;
    }

    Engine::Runtime runtime;
    Engine::FixedClock clock{1.0 / 60.0};
    Engine::FrameLoop loop{clock};
    // Points at the component owned by the scene's object, so it must not be used after the loop
    // has shut down.
    HudBars* hud = nullptr;
    HudValues values;
    int reads = 0;
};

TEST_F(HudBarsTest, EachBarShowsItsShareOfTenIcons) {
    ASSERT_NE(hud->HealthBar(), nullptr);
    struct Case {
        const char* what;
        float value;
        float maximum;
        IconCounts expected;
    };
    // Ten icons share the maximum: 15 of 20 gives 7.5 icons, so 7 full, one half and 2 empty.
    // Values are limited to the range from 0 to the maximum, and a maximum of 0 gives an empty bar
    // rather than a division by zero.
    const Case cases[] = {
        {"full", 20.0f, 20.0f, {10, 0, 0, 0.0f}},
        {"three quarters", 15.0f, 20.0f, {7, 1, 2, 0.5f}},
        {"one point of twenty", 1.0f, 20.0f, {0, 1, 9, 0.5f}},
        {"three points", 3.0f, 20.0f, {1, 1, 8, 0.5f}},
        {"nothing", 0.0f, 20.0f, {0, 0, 10, 0.0f}},
        {"past the maximum", 26.0f, 20.0f, {10, 0, 0, 0.0f}},
        {"below nothing", -4.0f, 20.0f, {0, 0, 10, 0.0f}},
        {"other maximum", 5.0f, 10.0f, {5, 0, 5, 0.0f}},
        {"no maximum", 5.0f, 0.0f, {0, 0, 10, 0.0f}},
    };
    for (const Case& c : cases) {
        values.health = c.value;
        values.maxHealth = c.maximum;
        values.armour = c.value;
        values.maxArmour = c.maximum;
        values.hunger = c.value;
        values.maxHunger = c.maximum;
        loop.RunFrame();
        EXPECT_EQ(Count(*hud->HealthBar()), c.expected) << "health, " << c.what;
        EXPECT_EQ(Count(*hud->ArmourBar()), c.expected) << "armour, " << c.what;
        EXPECT_EQ(Count(*hud->HungerBar()), c.expected) << "hunger, " << c.what;
    }

    // Health and hunger move independently, every frame.
    values = HudValues{};
    // With the default maximum, 9 points fill 4.5 icons. Armour is left at its default and must
    // stay empty while the others change.
    values.health = 9.0f;
    values.hunger = 20.0f;
    const int readsBefore = reads;
    loop.RunFrame();
    loop.RunFrame();
    EXPECT_EQ(reads, readsBefore + 2);
    EXPECT_EQ(Count(*hud->HealthBar()), (IconCounts{4, 1, 5, 0.5f}));
    EXPECT_EQ(Count(*hud->HungerBar()), (IconCounts{10, 0, 0, 0.0f}));
    EXPECT_EQ(Count(*hud->ArmourBar()), (IconCounts{0, 0, 10, 0.0f}));
}

TEST_F(HudBarsTest, TheAirBarShowsOnlyUnderWaterInWholeBubbles) {
    const IconProgressBar& air = *hud->OxygenBar();
    // Plenty of air, but airShown is still false, so neither full nor empty bubbles may be drawn.
    values.air = 30.0f;
    loop.RunFrame();
    EXPECT_FALSE(air.Transform().ActiveSelf()) << "above water";
    EXPECT_EQ(QuadsOf(HudBars::AirFullSprite), 0u);
    EXPECT_EQ(QuadsOf(HudBars::AirEmptySprite), 0u);

    struct Case {
        float air;
        IconCounts expected;
    };
    // Air is rounded to the nearest bubble of 3 seconds: 14.6 is 4.87 bubbles and shows 5, 13.4 is
    // 4.47 and shows 4. No case leaves a partial icon.
    const Case cases[] = {
        {30.0f, {10, 0, 0, 0.0f}}, {15.0f, {5, 0, 5, 0.0f}}, {14.6f, {5, 0, 5, 0.0f}},
        {13.4f, {4, 0, 6, 0.0f}},  {0.0f, {0, 0, 10, 0.0f}}, {-6.0f, {0, 0, 10, 0.0f}},
    };
    values.airShown = true;
    for (const Case& c : cases) {
        values.air = c.air;
        loop.RunFrame();
        EXPECT_TRUE(air.Transform().ActiveSelf());
        EXPECT_EQ(Count(air), c.expected) << c.air << " s of air";
    }
    EXPECT_EQ(QuadsOf(HudBars::AirEmptySprite), 10u);

    values.airShown = false;
    loop.RunFrame();
    EXPECT_FALSE(air.Transform().ActiveSelf()) << "back above water";
    EXPECT_EQ(QuadsOf(HudBars::AirEmptySprite), 0u);
    EXPECT_EQ(QuadsOf(HudBars::HealthEmptySprite), 10u) << "the other bars stay";
}

TEST_F(HudBarsTest, BarsSitAboveTheBottomEdgeAndTheCrosshairInTheMiddle) {
    // Called for its layout; the quads are not needed here.
    Drawn();
    // Each bar is 180 by 18, ten icons of 18 side by side. The left pair ends at 632 and the right
    // pair starts at 648, 8 to either side of the middle at 640. Heights count up from the bottom
    // edge.
    EXPECT_EQ(hud->HealthBar()->Transform().WorldRect(), UiRect({452, 56}, {632, 74}));
    EXPECT_EQ(hud->ArmourBar()->Transform().WorldRect(), UiRect({452, 78}, {632, 96}));
    EXPECT_EQ(hud->HungerBar()->Transform().WorldRect(), UiRect({648, 56}, {828, 74}));
    EXPECT_EQ(hud->OxygenBar()->Transform().WorldRect(), UiRect({648, 78}, {828, 96}));
    ASSERT_NE(hud->Crosshair(), nullptr);
    EXPECT_EQ(hud->Crosshair()->WorldRect(), UiRect({631, 351}, {649, 369}));
    EXPECT_EQ(QuadsOf(HudBars::CrosshairSprite), 1u);

    // A screen twice the size doubles everything.
    hud->GetCanvas()->Layout(HudScreen * 2.0f);
    EXPECT_EQ(hud->HealthBar()->Transform().WorldRect(), UiRect({904, 112}, {1264, 148}));
    EXPECT_EQ(hud->Crosshair()->WorldRect(), UiRect({1262, 702}, {1298, 738}));
}

TEST_F(HudBarsTest, HidingTheHudHidesBarsAndCrosshair) {
    EXPECT_TRUE(hud->IsShown());
    // No frame runs between these calls and the checks, so hiding and showing must take effect at
    // once.
    hud->Hide();
    EXPECT_FALSE(hud->IsShown());
    EXPECT_TRUE(Drawn().empty());
    hud->Show();
    hud->SetCrosshairShown(false);
    // The crosshair has its own switch: turning it off leaves the bars drawn.
    EXPECT_EQ(QuadsOf(HudBars::CrosshairSprite), 0u);
    EXPECT_EQ(QuadsOf(HudBars::HealthEmptySprite), 10u);
    hud->SetCrosshairShown(true);
    EXPECT_EQ(QuadsOf(HudBars::CrosshairSprite), 1u);
}

TEST(HudBarsWithoutSpritesTest, AHudWithoutItsAtlasStaysEmptyAndSaysSo) {
    Engine::Runtime runtime;
    Engine::FixedClock clock{1.0 / 60.0};
    Engine::FrameLoop loop{clock};
    Engine::LogCapture log;
    Engine::GameObject& object = Engine::GameObject::Create("HUD");
    HudBars& hud = object.AddComponent<HudBars>();
    // Real values with the air bar switched on leave the missing sprites as the only reason for an
    // empty draw list.
    hud.values = [] {
        return HudValues{20.0f, 20.0f, 5.0f, 20.0f, 20.0f, 20.0f, 1.0f, 30.0f, true};
    };
    // The second frame checks that the HUD also gets through later updates without an atlas.
    loop.RunFrame();
    loop.RunFrame();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "no sprite atlas"));
    // The canvas exists even without sprites, and only its draw list stays empty.
    ASSERT_NE(hud.GetCanvas(), nullptr);
    hud.GetCanvas()->Layout(HudScreen);
    std::vector<Engine::UiQuad> quads;
    hud.GetCanvas()->AppendDrawList(quads);
    EXPECT_TRUE(quads.empty()) << "no white boxes where the pictures should be";
    loop.Shutdown();
}

}  // namespace
