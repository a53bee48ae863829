#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/GameSceneCapture.h"
#include "app/RenderedChunkSections.h"
#include "content/BlockTextures.h"
#include "content/ChunkMaterials.h"
#include "content/TextureLayers.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MathHelpers.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/Transform.h"
#include "engine/gl/GlOffscreenContext.h"
#include "engine/gl/GlRenderer.h"
#include "engine/gl/GlWorldPass.h"
#include "support/TinyWorld.h"
#include "world/ChunkMeshManager.h"

namespace {

using Delvemark::BlockType;
using Delvemark::Index;
using Delvemark::App::RenderedChunkSections;
using TestCapture::DriverAllocationsIgnored;

constexpr int Width = 160;
constexpr int Height = 120;

// A tiny world whose chunks get the windowed scene side.
class ChunkRenderingTest : public testing::Test {
protected:
    void SetUp() override {
        Engine::SceneManager::RegisterScene("Chunks", [](Engine::Scene&) {
            Engine::GameObject& camera = Engine::GameObject::Create("Main Camera");
            camera.AddComponent<Engine::Camera>();
            // Above the middle of a 4 x 4 chunk, looking straight down.
            camera.transform().SetPositionAndRotation({1.5f, 7.0f, 1.5f},
                                                      Engine::MathHelpers::Euler(90, 0, 0));
        });
        ASSERT_TRUE(Engine::SceneManager::LoadSceneNow("Chunks"));
        world.manager->services.createSceneSide = Delvemark::App::MakeRenderedSceneSides(
            2, Delvemark::ChunkMaterials::Create(Delvemark::BlockTextures::Create()));
        // The test catalogue numbers layers by type; stone gets the stone picture.
        world.Definition(BlockType::Stone).texture = {
            Delvemark::LayerNumber(Delvemark::TextureLayer::Stone)};
        // A floor of stone two blocks thick.
        chunk = world.MakeChunk(Index(0, 0, 0), [](int32_t, int32_t y, int32_t) {
            return y < 2 ? BlockType::Stone : BlockType::Air;
        });
        world.lighting.CalculateLight(*chunk, false);
        Delvemark::ChunkMeshManager* builder = world.manager->GetMeshBuilder(*chunk);
        ASSERT_NE(builder, nullptr);
        ASSERT_TRUE(builder->CalculateMesh());
        ASSERT_TRUE(builder->BuildMesh());
        sections = dynamic_cast<RenderedChunkSections*>(chunk->sceneSide.get());
        ASSERT_NE(sections, nullptr);
    }

    Engine::Runtime runtime;
    DelvemarkTests::TinyWorld world{4, 8, 2, Delvemark::ChunkMaterialCount};
    std::shared_ptr<Delvemark::Chunk> chunk;
    RenderedChunkSections* sections = nullptr;
};

TEST_F(ChunkRenderingTest, SectionsGetOneRendererEachAtTheChunkOriginFollowingTheFade) {
    ASSERT_NE(sections->Renderers(), nullptr);
    ASSERT_EQ(sections->Renderers()->Renderers().size(), 2u);
    EXPECT_EQ(sections->Renderers()->Renderers()[0]->mesh.get(), &sections->GetSection(0)->render);
    EXPECT_TRUE(sections->Renderers()->IsFading()) << "hidden until the fade starts";
    sections->StartFadeIn();
    sections->Update(sections->fadeDuration / 2);
    EXPECT_FLOAT_EQ(sections->Renderers()->Renderers()[0]->materials[0]->GetFloat("_Opacity"),
                    0.5f);
    sections->Update(sections->fadeDuration);
    EXPECT_FALSE(sections->Renderers()->IsFading());
    EXPECT_EQ(sections->Renderers()->Renderers()[0]->materials[0]->shader,
              Engine::ShaderKind::ChunkOpaque);
    // The chunk's scene side goes with its renderers.
    chunk->sceneSide.reset();
    EXPECT_TRUE(Engine::MeshRenderer::Enabled().empty());
    EXPECT_TRUE(RenderedChunkSections::Live().empty());
}

// From blocks to pixels: the mesh builder's section meshes, the renderers and
// the GL pass together show the floor once the chunk has faded in.
TEST_F(ChunkRenderingTest, AMeshedChunkAppearsOnScreenWhenItHasFadedIn) {
    std::unique_ptr<Engine::Gl::GlOffscreenContext> context;
    std::string whyNot;
    {
        [[maybe_unused]] DriverAllocationsIgnored ignored;
        context = Engine::Gl::GlOffscreenContext::Create(Width, Height, whyNot);
    }
    if (!context) {
        GTEST_SKIP() << whyNot;
    }
    Engine::LogCapture log;
    Engine::GlRenderer renderer;
    renderer.AddPass(std::make_unique<Engine::Gl::GlWorldPass>());
    auto centre = [&] {
        [[maybe_unused]] DriverAllocationsIgnored ignored;
        renderer.RenderFrame(Engine::Camera::Main(), Width, Height);
        Engine::Image frame = renderer.ReadPixels();
        const uint8_t* pixel = frame.Pixel(Width / 2, Height / 2);
        return std::array<int, 3>{pixel[0], pixel[1], pixel[2]};
    };
    const auto sky = centre();
    sections->JumpFadeInToEnd();
    sections->Update(0.0f);
    const auto floor = centre();
    {
        [[maybe_unused]] DriverAllocationsIgnored ignored;
        renderer.RenderFrame(Engine::Camera::Main(), Width, Height);
        Engine::WritePng(renderer.ReadPixels(),
                         std::filesystem::path(DELVEMARK_BINARY_DIR) / "render_chunk.png");
    }
    EXPECT_GT(sky[2], sky[0] + 40) << "nothing drawn before the fade";
    // Stone: grey, lit from the open sky above.
    EXPECT_NEAR(floor[0], floor[1], 12);
    EXPECT_NEAR(floor[1], floor[2], 12);
    EXPECT_GT(floor[0], 60);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
}

}  // namespace
