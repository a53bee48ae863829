#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameSceneCapture.h"
#include "content/HudSprites.h"
#include "engine/Camera.h"
#include "engine/Clock.h"
#include "engine/FrameLoop.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/gl/GlRenderer.h"
#include "engine/gl/GlUiPass.h"
#include "screens/HudBars.h"
#include "support/PixelCount.h"

namespace {

using Delvemark::Screens::HudBars;
using Delvemark::Screens::HudValues;
using TestCapture::CreateContext;
using TestCapture::DriverAllocationsIgnored;

constexpr int HudWidth = 1280;
constexpr int HudHeight = 720;

// How many pixels of a rectangle (rows from the top) are close to a colour.
// The HUD drawn by the game's renderer over an empty sky at the
// reference resolution: half the hearts, all the food, the air bar under
// water, and the crosshair. The picture is kept with the test artefacts.
TEST(HudScreenshotTest, TheHudShowsItsBarsAndCrosshairOverTheWorld) {
    std::string whyNot;
    const auto context = CreateContext(HudWidth, HudHeight, whyNot);
    if (!context) {
        GTEST_SKIP() << whyNot;
    }
    Engine::Runtime runtime;
    HudValues values;
    values.health = 10.0f;
    values.armour = 7.0f;
    values.hunger = 20.0f;
    values.air = 12.0f;
    values.airShown = true;
    Engine::SceneManager::RegisterScene("HudScreenshotTest", [&](Engine::Scene&) {
        Engine::GameObject& camera = Engine::GameObject::Create("Main Camera");
        camera.AddComponent<Engine::Camera>().backgroundColor = {0.2f, 0.4f, 0.8f, 1.0f};
        Engine::GameObject& object = Engine::GameObject::Create("HUD");
        auto& hud = object.AddComponent<HudBars>();
        hud.sprites = Delvemark::HudSprites::Create();
        hud.values = [&values] { return values; };
    });
    ASSERT_TRUE(Engine::SceneManager::LoadSceneNow("HudScreenshotTest"));
    Engine::FixedClock clock{1.0 / 60.0};
    Engine::FrameLoop loop{clock};
    loop.RunFrame();

    Engine::LogCapture log;
    Engine::GlRenderer renderer;
    Engine::Image frame;
    {
        [[maybe_unused]] DriverAllocationsIgnored ignored;
        renderer.RenderFrame(Engine::Camera::Main(), HudWidth, HudHeight);
        frame = renderer.ReadPixels();
    }
    const std::filesystem::path artefacts = DELVEMARK_BINARY_DIR "/test-artefacts";
    std::filesystem::create_directories(artefacts);
    Engine::WritePng(frame, artefacts / "hud-screenshot.png");
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
    EXPECT_EQ(renderer.UiPass().LastStats().drawCalls, 1u) << "one atlas, one draw call";

    // An icon is 18 pixels: the health and hunger bars fill image rows
    // 646..663, armour and air rows 624..641; health and armour span
    // x 452..631, hunger and air x 648..827.
    const int heartRed = TestSupport::PixelsNear(frame, 452, 646, 632, 664, 214, 30, 36);
    EXPECT_GT(heartRed, 400) << "five hearts";
    EXPECT_LT(heartRed, 1000) << "but not ten";
    EXPECT_GT(TestSupport::PixelsNear(frame, 648, 646, 828, 664, 176, 98, 48), 500)
        << "ten drumsticks";
    EXPECT_GT(TestSupport::PixelsNear(frame, 648, 624, 828, 642, 96, 170, 255), 300)
        << "four bubbles";
    EXPECT_GT(TestSupport::PixelsNear(frame, 452, 624, 632, 642, 196, 200, 206), 300)
        << "some armour";
    const uint8_t* centre = frame.Pixel(HudWidth / 2, HudHeight / 2);
    EXPECT_GT(centre[0] + centre[1] + centre[2], 750) << "the crosshair's white centre";
    EXPECT_EQ(TestSupport::PixelsNear(frame, 0, 0, HudWidth, 350, 51, 102, 204), HudWidth * 350)
        << "sky above the crosshair";
    EXPECT_EQ(TestSupport::PixelsNear(frame, 0, 370, HudWidth, 620, 51, 102, 204), HudWidth * 250)
        << "sky between the crosshair and the bars";
    loop.Shutdown();
}

}  // namespace
