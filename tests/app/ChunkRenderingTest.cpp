#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameSceneCapture.h"
#include "app/RenderedChunkSections.h"
#include "content/BlockTextures.h"
#include "content/ChunkMaterials.h"
#include "content/TextureLayers.h"
#include "engine/Camera.h"
#include "engine/Clock.h"
#include "engine/FrameLoop.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MathHelpers.h"
#include "engine/MeshRenderer.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/Transform.h"
#include "engine/gl/GlOffscreenContext.h"
#include "engine/gl/GlRenderer.h"
#include "engine/gl/GlWorldPass.h"
#include "meshing/BlockRenderer.h"
#include "support/TinyWorld.h"
#include "world/ChunkMeshManager.h"

namespace {

using Delvemark::BlockType;
using Delvemark::Index;
using Delvemark::App::RenderedChunkSections;
using TestCapture::CreateContext;
using TestCapture::DriverAllocationsIgnored;

constexpr int RenderWidth = 160;
constexpr int RenderHeight = 120;

// A tiny world whose chunks get the windowed scene side.
class ChunkRenderingTest : public testing::Test {
protected:
    ChunkRenderingTest() : ChunkRenderingTest(8) {}
    explicit ChunkRenderingTest(int32_t chunkHeight)
        : world{4, chunkHeight, 2, Delvemark::ChunkMaterialCount} {}

    void SetUp() override {
        const float cameraHeight = static_cast<float>(world.manager->chunkHeight - 1);
        Engine::SceneManager::RegisterScene("Chunks", [cameraHeight](Engine::Scene&) {
            Engine::GameObject& camera = Engine::GameObject::Create("Main Camera");
            camera.AddComponent<Engine::Camera>();
            // Above the middle of a 4 x 4 chunk, in its top row, looking straight down.
            camera.transform().SetPositionAndRotation({1.5f, cameraHeight, 1.5f},
                                                      Engine::MathHelpers::Euler(90, 0, 0));
        });
        ASSERT_TRUE(Engine::SceneManager::LoadSceneNow("Chunks"));
        world.manager->services.createSceneSide = Delvemark::App::MakeRenderedSceneSides(
            2, Delvemark::ChunkMaterials::Create(Delvemark::BlockTextures::Create()));
        // The test catalogue numbers layers by type; stone and water get their
        // own pictures, water the game's blended water material.
        world.Definition(BlockType::Stone).texture = {
            Delvemark::LayerNumber(Delvemark::TextureLayer::Stone)};
        world.Definition(BlockType::Water).texture = {
            Delvemark::LayerNumber(Delvemark::TextureLayer::Water)};
        world.Definition(BlockType::Water).materialIndex =
            static_cast<int32_t>(Delvemark::ChunkMaterialSlot::Water);
        world.Definition(BlockType::Water).transparency =
            Delvemark::Transparency::SemiTransparent;  // as in the game's catalogue
        chunk = world.MakeChunk(Index(0, 0, 0),
                                [this](int32_t, int32_t y, int32_t) { return BlockAtHeight(y); });
        world.lighting.CalculateLight(*chunk, false);
        Delvemark::ChunkMeshManager* builder = world.manager->GetMeshBuilder(*chunk);
        ASSERT_NE(builder, nullptr);
        ASSERT_TRUE(builder->CalculateMesh());
        ASSERT_TRUE(builder->BuildMesh());
        sections = dynamic_cast<RenderedChunkSections*>(chunk->sceneSide.get());
        ASSERT_NE(sections, nullptr);
    }

    // A floor of stone two blocks thick.
    virtual BlockType BlockAtHeight(int32_t y) const {
        return y < 2 ? BlockType::Stone : BlockType::Air;
    }

    // The colour at the middle of the screen once the chunk has faded in.
    std::array<int, 3> CentreAfterFade(Engine::GlRenderer& renderer, const char* picture) {
        sections->JumpFadeInToEnd();
        sections->Update(0.0f);
        [[maybe_unused]] DriverAllocationsIgnored ignored;
        renderer.RenderFrame(Engine::Camera::Main(), RenderWidth, RenderHeight);
        const Engine::Image frame = renderer.ReadPixels();
        Engine::WritePng(frame, std::filesystem::path(DELVEMARK_BINARY_DIR) / picture);
        const uint8_t* pixel = frame.Pixel(RenderWidth / 2, RenderHeight / 2);
        return {pixel[0], pixel[1], pixel[2]};
    }

    Engine::Runtime runtime;
    DelvemarkTests::TinyWorld world;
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

// The driver advances the fades that run, and only those: a chunk still
// waiting for its fade stays hidden, one whose fade is over stays opaque,
// and a chunk that goes halfway through its fade is not visited again.
TEST_F(ChunkRenderingTest, TheFadeDriverAdvancesOnlyTheFadesThatRun) {
    const auto sceneOf = [](Delvemark::Chunk& chunk) {
        return dynamic_cast<RenderedChunkSections*>(chunk.sceneSide.get());
    };
    const std::shared_ptr<Delvemark::Chunk> waiting = world.AirChunk(Index(1, 0, 0));
    const std::shared_ptr<Delvemark::Chunk> leaving = world.AirChunk(Index(0, 0, 1));
    ASSERT_NE(sceneOf(*waiting), nullptr);
    Engine::GameObject::Create("Fades").AddComponent<Delvemark::App::ChunkFadeDriver>();
    Engine::FixedClock clock{sections->fadeDuration / 4};
    Engine::FrameLoop loop{clock, nullptr};
    loop.RunFrame();  // the first frame takes no time
    sections->StartFadeIn();
    sceneOf(*leaving)->StartFadeIn();
    EXPECT_EQ(RenderedChunkSections::Fading().size(), 2u);
    loop.RunFrame();
    EXPECT_NEAR(sections->Renderers()->Renderers()[0]->materials[0]->GetFloat("_Opacity"), 0.25f,
                1e-5f);
    leaving->sceneSide.reset();
    EXPECT_EQ(RenderedChunkSections::Fading().size(), 1u);
    for (int frame = 0; frame < 4; frame++) {
        loop.RunFrame();
    }
    EXPECT_FALSE(sections->Renderers()->IsFading());
    EXPECT_TRUE(RenderedChunkSections::Fading().empty());

    RenderedChunkSections& still = *sceneOf(*waiting);
    EXPECT_TRUE(still.Renderers()->IsFading());
    EXPECT_FLOAT_EQ(still.Renderers()->Renderers()[0]->materials[0]->GetFloat("_Opacity"), 0.0f);
    still.JumpFadeInToEnd();
    loop.RunFrame();
    EXPECT_FALSE(still.Renderers()->IsFading());
    EXPECT_TRUE(RenderedChunkSections::Fading().empty());
}

// From blocks to pixels: the mesh builder's section meshes, the renderers and
// the GL pass together show the floor once the chunk has faded in.
TEST_F(ChunkRenderingTest, AMeshedChunkAppearsOnScreenWhenItHasFadedIn) {
    std::string whyNot;
    const auto context = CreateContext(RenderWidth, RenderHeight, whyNot);
    if (!context) {
        GTEST_SKIP() << whyNot;
    }
    Engine::LogCapture log;
    Engine::GlRenderer renderer;
    renderer.AddPass(std::make_unique<Engine::Gl::GlWorldPass>());
    auto centre = [&] {
        [[maybe_unused]] DriverAllocationsIgnored ignored;
        renderer.RenderFrame(Engine::Camera::Main(), RenderWidth, RenderHeight);
        Engine::Image frame = renderer.ReadPixels();
        const uint8_t* pixel = frame.Pixel(RenderWidth / 2, RenderHeight / 2);
        return std::array<int, 3>{pixel[0], pixel[1], pixel[2]};
    };
    const auto sky = centre();
    const auto floor = CentreAfterFade(renderer, "render_chunk.png");
    EXPECT_GT(sky[2], sky[0] + 40) << "nothing drawn before the fade";
    // Stone: grey, lit from the open sky above.
    EXPECT_NEAR(floor[0], floor[1], 12);
    EXPECT_NEAR(floor[1], floor[2], 12);
    EXPECT_GT(floor[0], 60);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
}

// A block drawn outside the chunk meshes (the held block, a falling column)
// shows on screen in front of the floor, with the chunk materials.
TEST_F(ChunkRenderingTest, ABlockRendererObjectIsDrawnInFrontOfTheChunk) {
    std::string whyNot;
    const auto context = CreateContext(RenderWidth, RenderHeight, whyNot);
    if (!context) {
        GTEST_SKIP() << whyNot;
    }
    world.Definition(BlockType::Sand).texture = {
        Delvemark::LayerNumber(Delvemark::TextureLayer::Sand)};
    Engine::GameObject& held = Engine::GameObject::Create("Held Block");
    held.transform().SetPosition({1.5f, 4.0f, 1.5f});  // between the camera and the floor
    held.AddComponent<Engine::MeshRenderer>().materials =
        Delvemark::ChunkMaterials::Create(Delvemark::BlockTextures::Create());
    auto& block = held.AddComponent<Delvemark::BlockRenderer>(*world.manager, world.database);
    block.blockType = BlockType::Sand;
    block.createOnStart = true;
    Engine::FixedClock clock{0.02};
    Engine::FrameLoop loop{clock, nullptr};
    loop.RunFrame();

    Engine::GlRenderer renderer;
    renderer.AddPass(std::make_unique<Engine::Gl::GlWorldPass>());
    const auto sand = CentreAfterFade(renderer, "render_block_renderer.png");
    EXPECT_GT(sand[0], sand[2] + 30) << "sand, not the grey stone floor";
}

// Every water cell shows its faces towards its water neighbours too, so a
// look down into deep water crosses a face per block. The nearest one must
// win: were the deeper, darker ones painted over it, a lake would look black.
class DeepWaterRenderingTest : public ChunkRenderingTest {
protected:
    // The upper section (rows 16...31) holds twelve rows of water, from fully
    // lit at the top to dark at the bottom.
    DeepWaterRenderingTest() : ChunkRenderingTest(32) {}
    BlockType BlockAtHeight(int32_t y) const override {
        if (y == 0) {
            return BlockType::Stone;
        }
        return y <= 28 ? BlockType::Water : BlockType::Air;
    }
};

TEST_F(DeepWaterRenderingTest, LookingDownIntoDeepWaterShowsTheLitSurface) {
    std::string whyNot;
    const auto context = CreateContext(RenderWidth, RenderHeight, whyNot);
    if (!context) {
        GTEST_SKIP() << whyNot;
    }
    Engine::GlRenderer renderer;
    renderer.AddPass(std::make_unique<Engine::Gl::GlWorldPass>());
    const auto water = CentreAfterFade(renderer, "render_deep_water.png");
    EXPECT_GT(water[2], water[0] + 60) << "blue water";
    // Painted over by the depths it comes out nearly black (about 6).
    EXPECT_GT(water[2], 100) << "lit like its surface, not like the depths";
}

}  // namespace
