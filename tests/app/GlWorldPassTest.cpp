/*
 * Builds a scene with a camera, a textured cube and a screen-space rectangle, renders it offscreen
 * through a renderer given a world pass, and samples the resulting image. A second frame, with the
 * cube's renderer disabled, shows that the pass follows the scene's current state. The test is
 * skipped when no OpenGL context can be made.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/CubeMeshes.h"
#include "app/GameSceneCapture.h"
#include "content/BlockTextures.h"
#include "content/ChunkMaterials.h"
#include "content/TextureLayers.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/TextMesh.h"
#include "engine/Transform.h"
#include "engine/gl/GlOffscreenContext.h"
#include "engine/gl/GlRenderer.h"
#include "engine/gl/GlWorldPass.h"

namespace {

constexpr int PassWidth = 200;
constexpr int PassHeight = 150;

using TestCapture::CreateContext;
using TestCapture::DriverAllocationsIgnored;

// Lets the test reach components that the scene's builder creates. The pointers are null until the
// scene loads, and they do not own what they point to.
struct SceneObjects {
    Engine::MeshRenderer* block = nullptr;
    Engine::MeshRenderer* overlay = nullptr;
};

// The pass draws what the running scene holds, through the engine's own
// camera matrices: a stone block straight ahead of the main camera.
TEST(GlWorldPassTest, DrawsTheScenesMeshRenderersFromTheMainCamera) {
    std::string whyNot;
    const auto context = CreateContext(PassWidth, PassHeight, whyNot);
    if (!context) {
        GTEST_SKIP() << whyNot;
    }
    Engine::Runtime runtime;
    const auto materials = Delvemark::ChunkMaterials::Create(Delvemark::BlockTextures::Create());
    SceneObjects objects;
    Engine::SceneManager::RegisterScene("RenderPassTest", [&](Engine::Scene&) {
        Engine::GameObject& camera = Engine::GameObject::Create("Main Camera");
        camera.AddComponent<Engine::Camera>().backgroundColor = {0.2f, 0.4f, 0.8f, 1.0f};
        // Three units back along z from the block at the origin, which puts the block in the
        // middle of the picture.
        camera.transform().SetPosition({0.0f, 0.0f, -3.0f});

        Engine::GameObject& block = Engine::GameObject::Create("Block");
        block.transform().SetPosition({0.0f, 0.0f, 0.0f});
        auto& renderer = block.AddComponent<Engine::MeshRenderer>();
        renderer.mesh = std::make_shared<Engine::Mesh>();
        TestMeshes::AppendCube(
            *renderer.mesh, {0, 0, 0},
            static_cast<float>(Delvemark::LayerNumber(Delvemark::TextureLayer::GoldOre)), 0);
        // Normals are worked out from the mesh's geometry, so this has to follow AppendCube.
        renderer.mesh->RecalculateNormals();
        renderer.materials = materials;
        objects.block = &renderer;

        Engine::GameObject& hud = Engine::GameObject::Create("Overlay");
        auto& overlay = hud.AddComponent<Engine::MeshRenderer>();
        // Places the rectangle in screen pixels rather than in the world, so the camera's position
        // does not move it.
        overlay.screenSpace = true;
        overlay.mesh = std::make_shared<Engine::Mesh>();
        Engine::TextMesh::AppendRectangle(*overlay.mesh, {0, 0}, {20, 20}, {1, 0, 0, 1});
        overlay.materials = {std::make_shared<Engine::Material>(Engine::ShaderKind::UnlitColor,
                                                                Engine::RenderQueue::Overlay)};
        objects.overlay = &overlay;
    });
    ASSERT_TRUE(Engine::SceneManager::LoadSceneNow("RenderPassTest"));
    ASSERT_EQ(Engine::MeshRenderer::Enabled().size(), 2u);

    // Set up before the renderer and its pass, so that errors logged while they are built are
    // counted at the end too.
    Engine::LogCapture log;
    Engine::GlRenderer renderer;
    // The renderer takes ownership of the pass and runs it in both frames below.
    renderer.AddPass(std::make_unique<Engine::Gl::GlWorldPass>());
    Engine::Image frame;
    {
        [[maybe_unused]] DriverAllocationsIgnored ignored;
        renderer.RenderFrame(Engine::Camera::Main(), PassWidth, PassHeight);
        frame = renderer.ReadPixels();
    }
    Engine::WritePng(frame, std::filesystem::path(DELVEMARK_BINARY_DIR) / "render_world_pass.png");

    // Image rows run from the top.
    const uint8_t* centre = frame.Pixel(PassWidth / 2, PassHeight / 2);
    // Two pixels in from the lower right corner, away from both the block and the overlay, so it
    // samples plain background.
    const uint8_t* corner = frame.Pixel(PassWidth - 2, PassHeight - 2);
    const uint8_t* overlayPixel = frame.Pixel(5, 5);
    EXPECT_GT(centre[0] + centre[1] + centre[2], 200) << "the block's front face is drawn";
    // The background colour scaled to bytes: 0.2 x 255 = 51 for red here, and 0.8 x 255 = 204 for
    // blue below.
    EXPECT_NEAR(corner[0], 51, 2) << "sky from the camera's background";
    EXPECT_NEAR(corner[2], 204, 2);
    // Pixel (5, 5) is inside the 20 x 20 red rectangle. The sky there would give about 51 red and
    // 102 green, failing both checks.
    EXPECT_GT(overlayPixel[0], 240) << "the overlay sits at the top left";
    EXPECT_LT(overlayPixel[1], 20);

    // A disabled renderer leaves the list and the picture.
    objects.block->SetEnabled(false);
    // One renderer remains, the overlay's, which does not reach the centre sampled below.
    EXPECT_EQ(Engine::MeshRenderer::Enabled().size(), 1u);
    {
        [[maybe_unused]] DriverAllocationsIgnored ignored;
        renderer.RenderFrame(Engine::Camera::Main(), PassWidth, PassHeight);
        frame = renderer.ReadPixels();
    }
    const uint8_t* middle = frame.Pixel(PassWidth / 2, PassHeight / 2);
    // With the block gone, the centre shows the background's blue of 204.
    EXPECT_NEAR(middle[2], 204, 2);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u) << "no GL errors, no failed shaders";
}

}  // namespace
