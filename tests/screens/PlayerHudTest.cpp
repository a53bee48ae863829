/*
 * Follows a player's stats into the values its HUD draws from, then checks when that HUD becomes
 * visible.
 */
#include <gtest/gtest.h>

#include "engine/Clock.h"
#include "engine/FrameLoop.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "gameplay/Player.h"
#include "screens/PlayerHud.h"

namespace {

using Delvemark::Screens::HudValues;

TEST(PlayerHudTest, TheHudShowsThePlayersBarsOnTheScaleOfItsLimits) {
    Engine::Runtime runtime;
    Engine::FixedClock clock(0.02);
    Engine::FrameLoop loop(clock);
    Engine::GameObject& body = Engine::GameObject::Create("Player");
    Delvemark::Player& player = body.AddComponent<Delvemark::Player>();
    player.SetEnabled(false);  // no world: its own rules stay off
    Delvemark::PlayerStats& stats = player.stats;
    stats.maxHealth = 10;
    stats.UpdateHealth(8.0f);
    stats.UpdateArmour(5.0f);
    stats.UpdateHunger(20.0f, 1.0f);
    Delvemark::Screens::HudBars& hud = Delvemark::Screens::AddPlayerHud(player);

    // During the intro the bars fill in step with it.
    stats.AdvanceIntro(0.5f, 1.0f);
    HudValues values = Delvemark::Screens::PlayerHudValues(player);
    EXPECT_FLOAT_EQ(values.health, 4.0f);
    EXPECT_FLOAT_EQ(values.maxHealth, 10.0f);
    EXPECT_FLOAT_EQ(values.armour, 2.5f);
    EXPECT_FLOAT_EQ(values.hunger, 10.0f);
    stats.AdvanceIntro(0.5f, 1.0f);
    // This step goes past the end of the intro; the bars stop at their full values.
    stats.AdvanceIntro(0.5f, 1.0f);
    // Twelve seconds under water leave 18 of the 30 seconds of air.
    stats.UpdateOxygen(12.0f, 0.02f);
    stats.bars.airShown = true;
    values = Delvemark::Screens::PlayerHudValues(player);
    EXPECT_FLOAT_EQ(values.health, 8.0f);
    EXPECT_FLOAT_EQ(values.hunger, 20.0f);
    EXPECT_FLOAT_EQ(values.air, 18.0f);
    EXPECT_FLOAT_EQ(values.maxAir, 30.0f);
    EXPECT_TRUE(values.airShown);

    // Hidden behind the loading cover until the player has control.
    loop.RunFrame();
    EXPECT_FALSE(hud.IsShown());
    // Calling the player's own showHud must reach the HUD that AddPlayerHud created.
    player.showHud(true);
    EXPECT_TRUE(hud.IsShown());
    loop.Shutdown();
}

}  // namespace
