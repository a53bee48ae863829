/*
 * Draws small UI canvases on an offscreen OpenGL context and compares the pixels read back,
 * together with the pass's own count of quads and draw calls. The first two tests hand canvases
 * straight to a UI pass; the third loads a scene and lets the renderer find the enabled canvases
 * itself. Each test asks for its context first and skips when there is none. The context is
 * declared before the objects that use it, so it is destroyed after them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <epoxy/gl.h>

#include "app/GameSceneCapture.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/Texture.h"
#include "engine/gl/GlOffscreenContext.h"
#include "engine/gl/GlRenderer.h"
#include "engine/gl/GlUiPass.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/SpriteAtlas.h"

namespace {

using Engine::Color32;
using TestCapture::CreateContext;
using TestCapture::DriverAllocationsIgnored;

// The centre is (80, 60), from which the crosshair's expected pixels follow. A new size moves the
// crosshair and the glass square but not the bar, which hangs from the lower left corner.
constexpr int UiWidth = 160;
constexpr int UiHeight = 120;
const Color32 Red{255, 0, 0, 255};
const Color32 White{255, 255, 255, 255};
const Color32 Clear{0, 0, 0, 0};

// An 8 x 4 atlas: a red square at the left, a 3 x 3 plus (white on
// see-through) beside it.
std::shared_ptr<Engine::SpriteAtlas> MakeAtlas() {
    // The texture starts with zero alpha. Texels around the plus keep that value, so the
    // background shows between its arms.
    auto texture = std::make_shared<Engine::Texture>(8, 4, Clear);
    for (int y = 0; y < 4; y++) {
        for (int x = 0; x < 4; x++) {
            texture->SetPixel(x, y, Red);
        }
    }
    // One loop draws both strokes: row 1 over x 4 to 6, and column 5 over y 0 to 2. They meet at
    // (5, 1), which is written twice with the same colour.
    for (int k = 0; k < 3; k++) {
        texture->SetPixel(4 + k, 1, White);
        texture->SetPixel(5, k, White);
    }
    auto atlas = std::make_shared<Engine::SpriteAtlas>(texture);
    atlas->Add("red", {0, 0}, {4, 4});
    // Offset, then size, in texels: x 4 to 6 and y 0 to 2, just the plus without the clear column
    // and row beyond it.
    atlas->Add("cross", {4, 0}, {3, 3});
    return atlas;
}

Engine::RectTransform Placed(glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position,
                             glm::vec2 size) {
    Engine::RectTransform rect;
    rect.SetAnchor(anchor);
    rect.pivot = pivot;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return rect;
}

// A bar half full (a grey backing, a red fill over its left half) at the
// lower left, a crosshair in the middle, and a half-transparent white
// square at the upper right.
void BuildBarAndCrosshair(Engine::Canvas& canvas, const Engine::SpriteAtlas& atlas) {
    Engine::UiNode& backing = canvas.Root().AddChild("Backing");
    // With anchor and pivot both at the lower left, the position is the bar's own corner: it
    // covers x 10 to 49 and y 10 to 17.
    backing.rect = Placed({0, 0}, {0, 0}, {10, 10}, {40, 8});
    backing.image = Engine::UiImage{nullptr, {0.25f, 0.25f, 0.25f, 1.0f}};
    Engine::UiNode& fill = backing.AddChild("Fill");
    // The fill takes the backing's whole rectangle, and the 0.5 below cuts what is drawn to the
    // left half: 20 of 40 pixels, x 10 to 29.
    fill.rect.Stretch();
    fill.image = Engine::UiImage{atlas.Find("red"), {1, 1, 1, 1}, Engine::ImageType::Filled, 0.5f};
    Engine::UiNode& crosshair = canvas.Root().AddChild("Crosshair");
    // Half a pixel off the centre puts the 15-pixel cross on whole pixels.
    crosshair.rect = Placed({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {15, 15});
    crosshair.image = Engine::UiImage{atlas.Find("cross")};
    Engine::UiNode& glass = canvas.Root().AddChild("Glass");
    // The pivot is the upper right corner, placed at (156, 116), so the square covers x 136 to 155
    // and y 96 to 115, clear of the other shapes.
    glass.rect = Placed({1, 1}, {1, 1}, {-4, -4}, {20, 20});
    glass.image = Engine::UiImage{nullptr, {1.0f, 1.0f, 1.0f, 0.5f}};
}

// Allows two levels of difference in each colour channel, for rounding in blending and conversion.
// Alpha is not compared. A mismatch is reported under `what` and the test goes on to the next
// pixel.
void ExpectPixel(const Engine::Texture& frame, int x, int y, Color32 expected, const char* what) {
    const Color32 pixel = frame.GetPixel(x, y);
    EXPECT_LE(std::abs(pixel.r - expected.r), 2) << what;
    EXPECT_LE(std::abs(pixel.g - expected.g), 2) << what;
    EXPECT_LE(std::abs(pixel.b - expected.b), 2) << what;
}

// The same tree through both shader dialects: one batch for one atlas, the
// plain rectangles included, each pixel where the layout put it.
TEST(GlUiPassTest, DrawsABarAndACrosshairInOneBatch) {
    for (auto [kind, dialect] :
         {std::pair{Engine::Gl::GlContextKind::Desktop33Core, Engine::Gl::GlslDialect::Desktop330},
          std::pair{Engine::Gl::GlContextKind::Es30, Engine::Gl::GlslDialect::Es300}}) {
        const bool es = dialect == Engine::Gl::GlslDialect::Es300;
        SCOPED_TRACE(es ? "GLES 3" : "GL 3.3 core");
        std::string whyNot;
        const auto context = CreateContext(UiWidth, UiHeight, whyNot, kind);
        if (!context) {
            if (!es) {
                // Skipping returns from the whole test, so without a desktop context the GLES
                // round is not tried either. A missing GLES context merely ends its own round.
                GTEST_SKIP() << whyNot;
            }
            continue;
        }
        const auto atlas = MakeAtlas();
        Engine::Canvas canvas;
        BuildBarAndCrosshair(canvas, *atlas);
        // Capturing starts before the pass is built, so errors logged during its construction
        // count as well as those from drawing.
        Engine::LogCapture log;
        Engine::Texture frame;
        Engine::Gl::UiPassStats stats;
        {
            // The inner scope destroys the pass while its context still exists. The statistics and
            // the frame are copied out first, for the checks that follow.
            [[maybe_unused]] DriverAllocationsIgnored ignored;
            Engine::Gl::GlUiPass pass(dialect);
            glViewport(0, 0, UiWidth, UiHeight);
            // An opaque blue background tells untouched pixels from the red, grey and white
            // shapes, and gives the half-transparent square something to blend with.
            glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            Engine::Canvas* canvases[] = {&canvas};
            pass.Draw(canvases, UiWidth, UiHeight);
            stats = pass.LastStats();
            frame = Engine::Gl::ReadFramebuffer(UiWidth, UiHeight);
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        }
        // Both rounds would write to the same path, so the picture is kept from the desktop round
        // alone.
        if (!es) {
            Engine::WritePng(frame.ToImage(),
                             std::filesystem::path(DELVEMARK_BINARY_DIR) / "render_ui_pass.png");
        }
        EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
        // One quad for each node with an image: backing, fill, crosshair and glass. Two of them
        // have no sprite, yet they share the single draw call.
        EXPECT_EQ(stats.quads, 4u);
        EXPECT_EQ(stats.drawCalls, 1u);

        // Rows count from the bottom, as the canvas does.
        const Color32 blue{0, 0, 255, 255};
        ExpectPixel(frame, 5, 5, blue, "outside everything");
        ExpectPixel(frame, 10, 10, Red, "the fill's first pixel");
        ExpectPixel(frame, 29, 17, Red, "the fill's last pixel");
        // 0.25 x 255 = 63.75, which rounds to 64. At x 30 the fill has just ended.
        ExpectPixel(frame, 30, 14, {64, 64, 64, 255}, "the backing beyond the fill");
        ExpectPixel(frame, 49, 17, {64, 64, 64, 255}, "the backing's last pixel");
        ExpectPixel(frame, 50, 14, blue, "past the bar");
        ExpectPixel(frame, 10, 18, blue, "above the bar");
        ExpectPixel(frame, 80, 60, White, "the crosshair's centre");
        ExpectPixel(frame, 74, 60, White, "its left arm");
        ExpectPixel(frame, 80, 54, White, "its lower arm");
        // (75, 55) falls in the cross's lower left texel, x 73 to 77 and y 53 to 57, whose alpha
        // is zero.
        ExpectPixel(frame, 75, 55, blue, "see-through between the arms");
        ExpectPixel(frame, 72, 60, blue, "left of the crosshair");
        // Red and green blend to 0.5 x 255 + 0.5 x 0 = 127.5; blue is 255 on both sides and stays
        // there.
        ExpectPixel(frame, 146, 106, {128, 128, 255, 255}, "half-transparent white over blue");
    }
}

// Quads keep their drawing order, so each change of texture starts a new
// draw call; quads without a texture never do.
TEST(GlUiPassTest, EachChangeOfTextureStartsADrawCall) {
    std::string whyNot;
    const auto context = CreateContext(64, 64, whyNot);
    if (!context) {
        GTEST_SKIP() << whyNot;
    }
    const auto first = MakeAtlas();
    // The same picture again, but a separate texture object, so its sprites cannot join the first
    // atlas's batch.
    const auto second = MakeAtlas();
    Engine::Canvas canvas;
    auto add = [&canvas](const std::shared_ptr<const Engine::Sprite>& sprite) {
        Engine::UiNode& node = canvas.Root().AddChild("Quad");
        node.rect.Stretch();
        node.image = Engine::UiImage{sprite};
    };
    // Expected batches: the first four quads use the first texture or none; the second atlas's red
    // and the plain quad after it make another; the return to the first atlas makes the third.
    // Merging the two runs of the first atlas would change what covers what.
    add(nullptr);
    add(first->Find("red"));
    add(nullptr);
    add(first->Find("cross"));
    add(second->Find("red"));
    add(nullptr);
    add(first->Find("red"));
    [[maybe_unused]] DriverAllocationsIgnored ignored;
    Engine::Gl::GlUiPass pass;
    Engine::Canvas* canvases[] = {&canvas};
    pass.Draw(canvases, 64, 64);
    EXPECT_EQ(pass.LastStats().quads, 7u);
    EXPECT_EQ(pass.LastStats().drawCalls, 3u);
    const Color32 top = Engine::Gl::ReadFramebuffer(64, 64).GetPixel(32, 32);
    EXPECT_EQ(top.r, 255) << "the last quad, red, covers the rest";
    EXPECT_EQ(top.g, 0);

    Engine::Canvas empty;
    Engine::Canvas* none[] = {&empty};
    // Reusing the pass shows that its statistics describe the latest Draw rather than adding up:
    // an empty canvas brings both counts back to zero.
    pass.Draw(none, 64, 64);
    EXPECT_EQ(pass.LastStats().quads, 0u);
    EXPECT_EQ(pass.LastStats().drawCalls, 0u);
}

// The renderer draws the scene's enabled canvases over the world, in sort
// order, and forgets a canvas once it is disabled.
TEST(GlUiPassTest, TheRendererDrawsTheScenesCanvasesOverTheWorld) {
    std::string whyNot;
    const auto context = CreateContext(UiWidth, UiHeight, whyNot);
    if (!context) {
        GTEST_SKIP() << whyNot;
    }
    Engine::Runtime runtime;
    Engine::Canvas* lower = nullptr;
    Engine::Canvas* upper = nullptr;
    // The builder runs when the scene is loaded below and fills in the two pointers, which it
    // captures by reference.
    Engine::SceneManager::RegisterScene("UiPassTest", [&](Engine::Scene&) {
        Engine::GameObject& camera = Engine::GameObject::Create("Main Camera");
        camera.AddComponent<Engine::Camera>().backgroundColor = {0.2f, 0.4f, 0.8f, 1.0f};
        auto addCanvas = [](const char* name, int sortOrder, Engine::Color colour) {
            Engine::GameObject& object = Engine::GameObject::Create(name);
            auto& canvas = object.AddComponent<Engine::Canvas>();
            canvas.sortOrder = sortOrder;
            Engine::UiNode& panel = canvas.Root().AddChild("Panel");
            panel.rect = Placed({0, 0}, {0, 0}, {0, 0}, {20, 20});
            panel.image = Engine::UiImage{nullptr, colour};
            return &canvas;
        };
        // Added first but sorted last, so it draws on top.
        upper = addCanvas("Upper", 5, {0.0f, 1.0f, 0.0f, 1.0f});
        lower = addCanvas("Lower", 1, {1.0f, 0.0f, 0.0f, 1.0f});
    });
    ASSERT_TRUE(Engine::SceneManager::LoadSceneNow("UiPassTest"));
    ASSERT_EQ(Engine::Canvas::Enabled().size(), 2u);

    Engine::LogCapture log;
    // No pass is added here: the renderer brings its own UI pass, reached below through UiPass().
    Engine::GlRenderer renderer;
    auto frameNow = [&renderer] {
        [[maybe_unused]] DriverAllocationsIgnored ignored;
        renderer.RenderFrame(Engine::Camera::Main(), UiWidth, UiHeight);
        return renderer.ReadPixels();
    };
    Engine::Image frame = frameNow();
    // Image rows run from the top.
    EXPECT_EQ(frame.Pixel(5, UiHeight - 5)[1], 255) << "the upper canvas on top";
    EXPECT_EQ(frame.Pixel(5, UiHeight - 5)[0], 0);
    const int skyBlue = frame.Pixel(UiWidth / 2, UiHeight / 2)[2];
    // The camera's background blue is 0.8 x 255 = 204, and the frame's centre lies outside both
    // panels.
    EXPECT_NEAR(skyBlue, 204, 2) << "sky elsewhere";
    EXPECT_EQ(renderer.UiPass().LastStats().canvases, 2u);

    upper->SetEnabled(false);
    frame = frameNow();
    EXPECT_EQ(frame.Pixel(5, UiHeight - 5)[0], 255) << "the lower canvas shows once alone";
    // The upper canvas was disabled as a component; this one goes with its game object. Either way
    // it must leave the enabled list.
    lower->gameObject().SetActive(false);
    EXPECT_TRUE(Engine::Canvas::Enabled().empty());
    frame = frameNow();
    // Both panels have no blue, so 204 at the same pixel means that neither is drawn any more.
    EXPECT_NEAR(frame.Pixel(5, UiHeight - 5)[2], 204, 2);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
}

}  // namespace
