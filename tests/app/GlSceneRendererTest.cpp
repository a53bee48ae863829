/*
 * Draws small hand-built meshes through the scene renderer into an off-screen context and judges
 * the pixels read back, the renderer's statistics and the mesh cache's counters. The fixture's
 * tests share one context and one renderer with its compiled shaders, while textures, materials,
 * camera and settings are made anew for each. A typical test fills a mesh, wraps it with
 * MakeRenderer, draws it with Draw and probes the frame with PixelAt or IsSky. The cache outlives
 * a test, so its counters are compared with values taken during the same test. The last test
 * builds the shaders in an ES context of its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "app/CubeMeshes.h"
#include "app/GameSceneCapture.h"
#include "content/BlockTextures.h"
#include "content/ChunkMaterials.h"
#include "content/TextureLayers.h"
#include "engine/CameraView.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/Shader.h"
#include "engine/TextMesh.h"
#include "engine/gl/GlOffscreenContext.h"
#include "engine/gl/GlSceneRenderer.h"

namespace {

using TestCapture::CreateContext;
using TestCapture::DriverAllocationsIgnored;

using Delvemark::ChunkMaterialSlot;
using Delvemark::LayerNumber;
using Delvemark::TextureLayer;
using Engine::Color32;

constexpr int SceneWidth = 320;
constexpr int SceneHeight = 240;

size_t Slot(ChunkMaterialSlot slot) {
    return static_cast<size_t>(slot);
}
float Layer(TextureLayer layer) {
    return static_cast<float>(LayerNumber(layer));
}

// Adds the three colour channels, 0 to 765, and leaves alpha out, so two pixels can be compared by
// a ratio.
struct Brightness {
    static int Of(Color32 c) { return c.r + c.g + c.b; }
};

// One context for the whole suite: creating a context costs more than a frame.
class GlSceneRendererTest : public testing::Test {
protected:
    // Runs once before the first test. Without a context the reason is kept and the renderer stays
    // null; SetUp then skips each test with that reason. The result of the shader build is only
    // stored here, for SetUp to assert on.
    static void SetUpTestSuite() {
        std::string whyNot;
        context = CreateContext(SceneWidth, SceneHeight, whyNot).release();
        if (context == nullptr) {
            skipReason = whyNot;
            return;
        }
        [[maybe_unused]] DriverAllocationsIgnored ignored;
        renderer = new Engine::Gl::GlSceneRenderer();
        compiled = renderer->Shaders().PrepareAll();
    }
    // The renderer goes first because its GL objects belong to the context. Both deletes do
    // nothing when no context could be made.
    static void TearDownTestSuite() {
        delete renderer;
        renderer = nullptr;
        delete context;
        context = nullptr;
    }

    // A skip or a failed ASSERT in here keeps the test body from running, so the bodies can use
    // the context and renderer without checking them. Globals are cleared because they outlive a
    // test: a _TimeOfDay of 0.25 left behind would darken the next one.
    void SetUp() override {
        if (context == nullptr) {
            GTEST_SKIP() << "no GL context: " << skipReason;
        }
        ASSERT_TRUE(compiled) << "a shader failed to build; see the log";
        Engine::Shader::ClearGlobals();
        textures = Delvemark::BlockTextures::Create();
        materials = Delvemark::ChunkMaterials::Create(textures);
        camera.position = {0.0f, 3.0f, -6.0f};
        // A positive pitch looks down: 20 degrees from a height of 3 shows both the ground and the
        // sky above it, and 90 looks straight down.
        camera.rotation = Engine::CameraMath::RotationFromEuler(20.0f, 0.0f);
        camera.aspect = static_cast<float>(SceneWidth) / SceneHeight;
        settings.fogEnabled = false;
    }

    // Resizes the mesh to one submesh per material, so that the slot a shape was added to picks
    // its material; slots the test left out become empty submeshes. The material list is copied
    // but the materials are shared with the fixture, so a test that changes one must first call
    // MakeMaterialsUnique.
    std::shared_ptr<Engine::MeshRenderer> MakeRenderer(const std::shared_ptr<Engine::Mesh>& mesh) {
        auto renderer = std::make_shared<Engine::MeshRenderer>();
        mesh->RecalculateNormals();
        mesh->subMeshes.resize(materials.size());
        renderer->mesh = mesh;
        renderer->materials = materials;
        return renderer;
    }

    // Renders one frame and reads it back. Items hold plain pointers, so the mesh renderers must
    // stay alive until this returns.
    Engine::Texture Draw(const std::vector<Engine::DrawItem>& items) {
        // llvmpipe compiles draw-state variants on first use.
        [[maybe_unused]] DriverAllocationsIgnored ignored;
        renderer->Render(camera, settings, items, SceneWidth, SceneHeight);
        return Engine::Gl::ReadFramebuffer(SceneWidth, SceneHeight);
    }

    // The pixel a world point lands on.
    Color32 PixelAt(const Engine::Texture& frame, glm::vec3 world) const {
        // Projects to clip space, divides by w to reach -1 to 1, then scales to pixels with y
        // counted from the bottom: a point straight ahead has ndc 0 and lands on (160, 120). The
        // right edge, ndc 1, would give 320 and is clamped to 319. The point must lie in front of
        // the camera, and the pixel shows whatever is nearest there, not necessarily the point
        // itself.
        const glm::vec4 clip = camera.ViewProjection() * glm::vec4(world, 1.0f);
        const glm::vec3 ndc = glm::vec3(clip) / clip.w;
        const int x = static_cast<int>((ndc.x * 0.5f + 0.5f) * SceneWidth);
        const int y = static_cast<int>((ndc.y * 0.5f + 0.5f) * SceneHeight);
        return frame.GetPixel(std::clamp(x, 0, SceneWidth - 1), std::clamp(y, 0, SceneHeight - 1));
    }

    // Allows two steps per channel for rounding: an expected 0.5 becomes 128, so 126 to 130 pass.
    // Alpha is not compared.
    static bool IsSky(Color32 pixel, const Engine::RenderSettings& settings) {
        auto near = [](uint8_t value, float expected) {
            return std::abs(static_cast<int>(value) -
                            static_cast<int>(std::lround(expected * 255))) <= 2;
        };
        return near(pixel.r, settings.skyColour.r) && near(pixel.g, settings.skyColour.g) &&
               near(pixel.b, settings.skyColour.b);
    }

    static inline Engine::Gl::GlOffscreenContext* context = nullptr;
    static inline Engine::Gl::GlSceneRenderer* renderer = nullptr;
    static inline std::string skipReason;
    static inline bool compiled = false;

    std::shared_ptr<Engine::Texture2DArray> textures;
    std::vector<std::shared_ptr<Engine::Material>> materials;
    Engine::CameraView camera;
    Engine::RenderSettings settings;
};

TEST_F(GlSceneRendererTest, DrawsTexturedBlocksCutOutLeavesAndWaterUnderTheSky) {
    auto ground = std::make_shared<Engine::Mesh>();
    // One layer per cube face: the third entry is the top, the fourth the bottom and the other
    // four are the sides.
    const float grassLayers[6] = {Layer(TextureLayer::GrassSide), Layer(TextureLayer::GrassSide),
                                  Layer(TextureLayer::GrassTop),  Layer(TextureLayer::Dirt),
                                  Layer(TextureLayer::GrassSide), Layer(TextureLayer::GrassSide)};
    // A floor of 13 x 11 cubes. Cubes reach half a unit from their centre, so its upper surface
    // lies at y 0.5.
    for (int x = -6; x <= 6; x++) {
        for (int z = 0; z <= 10; z++) {
            TestMeshes::AppendCube(*ground, {x, 0, z}, grassLayers,
                                   Slot(ChunkMaterialSlot::Opaque));
        }
    }
    const float woodLayers[6] = {
        Layer(TextureLayer::OakWoodSide), Layer(TextureLayer::OakWoodSide),
        Layer(TextureLayer::OakWoodTop),  Layer(TextureLayer::OakWoodTop),
        Layer(TextureLayer::OakWoodSide), Layer(TextureLayer::OakWoodSide)};
    TestMeshes::AppendCube(*ground, {-2, 1, 3}, woodLayers, Slot(ChunkMaterialSlot::Opaque));
    TestMeshes::AppendCube(*ground, {-4, 1, 5}, Layer(TextureLayer::OakPlanks),
                           Slot(ChunkMaterialSlot::Opaque));
    TestMeshes::AppendCube(*ground, {0, 1, 3}, Layer(TextureLayer::Stone),
                           Slot(ChunkMaterialSlot::Opaque));
    TestMeshes::AppendCube(*ground, {-2, 2, 3}, Layer(TextureLayer::OakLeaves),
                           Slot(ChunkMaterialSlot::Cutout));
    // The position is the quad's corner: it spans x 1.5 to 5.5 and z 0.5 to 4.5, a tenth above the
    // grass so that the two surfaces do not share a depth. The water probe below is its middle.
    TestMeshes::AppendTopQuad(*ground, {1.5f, 0.6f, 0.5f}, 4.0f, Layer(TextureLayer::Water),
                              Slot(ChunkMaterialSlot::Water));
    auto blocks = MakeRenderer(ground);

    const Engine::Texture frame = Draw({{blocks.get(), glm::mat4(1.0f)}});
    Engine::WritePng(frame.ToImage(),
                     std::filesystem::path(DELVEMARK_BINARY_DIR) / "render_blocks.png");

    // Sky across the top rows, above the horizon.
    for (int x = 0; x < SceneWidth; x += 16) {
        EXPECT_TRUE(IsSky(frame.GetPixel(x, SceneHeight - 2), settings)) << x;
    }
    // The stone block's front face: grey, lit.
    const Color32 stone = PixelAt(frame, {0.0f, 1.0f, 2.45f});
    EXPECT_NEAR(stone.r, stone.g, 12);
    EXPECT_NEAR(stone.g, stone.b, 12);
    EXPECT_GT(Brightness::Of(stone), 150);
    // Grass in front of the stone: green dominates.
    const Color32 grass = PixelAt(frame, {-4.0f, 0.5f, 1.5f});
    EXPECT_GT(grass.g, grass.r + 20);
    EXPECT_GT(grass.g, grass.b + 20);
    // Water over the grass on the right: blue dominates.
    const Color32 water = PixelAt(frame, {3.5f, 0.6f, 2.5f});
    EXPECT_GT(water.b, water.r + 30);
    EXPECT_GT(water.b, water.g);
    EXPECT_EQ(renderer->LastStats().culled, 0u);
    // Opaque, cutout and water shapes use different materials, so one mesh still needs at least
    // three draws.
    EXPECT_GE(renderer->LastStats().drawCalls, 3u);
}

TEST_F(GlSceneRendererTest, TimeOfDayAndVertexLightDarkenBlocksButNotTheSky) {
    auto lit = std::make_shared<Engine::Mesh>();
    // The two cubes differ only in place and in the last argument, their vertex light: full
    // against a fifth.
    TestMeshes::AppendCube(*lit, {-1, 1, 0}, Layer(TextureLayer::Sand), 0, 1.0f);
    TestMeshes::AppendCube(*lit, {1, 1, 0}, Layer(TextureLayer::Sand), 0, 0.2f);
    auto blocks = MakeRenderer(lit);
    camera.position = {0, 1, -4};
    camera.rotation = Engine::CameraMath::RotationFromEuler(0, 0);

    // _TimeOfDay is unset after SetUp's clearing, and this frame serves as full daylight for the
    // night comparison.
    const Engine::Texture day = Draw({{blocks.get(), glm::mat4(1.0f)}});
    const int bright = Brightness::Of(PixelAt(day, {-1, 1, -0.5f}));
    const int shadowed = Brightness::Of(PixelAt(day, {1, 1, -0.5f}));
    EXPECT_LT(shadowed * 3, bright);

    Engine::Shader::SetGlobalFloat("_TimeOfDay", 0.25f);
    const Engine::Texture night = Draw({{blocks.get(), glm::mat4(1.0f)}});
    const int atNight = Brightness::Of(PixelAt(night, {-1, 1, -0.5f}));
    // The margin grows with the measured brightness: a daytime sum of 600 expects 150 at night,
    // give or take 63.
    EXPECT_NEAR(atNight, bright * 0.25, bright * 0.1 + 3.0);
    EXPECT_TRUE(IsSky(night.GetPixel(2, SceneHeight - 2), settings));
}

TEST_F(GlSceneRendererTest, FadingMaterialShowsMoreOfTheBlockAsOpacityRises) {
    auto mesh = std::make_shared<Engine::Mesh>();
    TestMeshes::AppendCube(*mesh, {0, 0, 0}, Layer(TextureLayer::Dirt),
                           Slot(ChunkMaterialSlot::Opaque));
    auto block = MakeRenderer(mesh);
    // What a chunk does while fading in: its own copies, slot 0 swapped for
    // the fading twin.
    block->MakeMaterialsUnique();
    // Both slots now point to the same private copy. Without the copying step, the opacity set
    // below would land in the fixture's own material, which the last check reads.
    block->materials[0] = block->materials[1];
    camera.position = {0, 0, -1.5f};
    camera.rotation = {1, 0, 0, 0};

    auto skyShare = [&](float opacity) {
        block->materials[0]->SetFloat("_Opacity", opacity);
        const Engine::Texture frame = Draw({{block.get(), glm::mat4(1.0f)}});
        int sky = 0;
        for (int y = SceneHeight / 2 - 20; y < SceneHeight / 2 + 20; y++) {
            for (int x = SceneWidth / 2 - 20; x < SceneWidth / 2 + 20; x++) {
                sky += IsSky(frame.GetPixel(x, y), settings);
            }
        }
        // 1600 is the 40 x 40 square around the centre. It has to lie wholly on the cube, or full
        // opacity could not bring the share to 0.
        return sky / 1600.0f;
    };
    EXPECT_FLOAT_EQ(skyShare(0.0f), 1.0f);
    const float half = skyShare(0.5f);
    // Near half of the pixels must be pure sky, so fading has to leave pixels out. An even blend
    // of dirt and sky would match the sky nowhere and give a share near 0.
    EXPECT_GT(half, 0.35f);
    EXPECT_LT(half, 0.65f);
    EXPECT_FLOAT_EQ(skyShare(1.0f), 0.0f);
    // The shared fading material was left alone.
    EXPECT_FLOAT_EQ(materials[1]->GetFloat("_Opacity"), 0.0f);
}

TEST_F(GlSceneRendererTest, FogFadesDistantBlocksIntoTheSky) {
    auto mesh = std::make_shared<Engine::Mesh>();
    TestMeshes::AppendCube(*mesh, {0, 0, 0}, Layer(TextureLayer::Stone), 0);
    auto block = MakeRenderer(mesh);
    camera.rotation = {1, 0, 0, 0};
    settings.fogEnabled = true;
    settings.fogStart = 10.0f;
    settings.fogEnd = 20.0f;
    auto centreAt = [&](float distance) {
        camera.position = {0, 0, -distance};
        return Draw({{block.get(), glm::mat4(1.0f)}}).GetPixel(SceneWidth / 2, SceneHeight / 2);
    };
    EXPECT_FALSE(IsSky(centreAt(5.0f), settings));
    EXPECT_TRUE(IsSky(centreAt(25.0f), settings));
    // The cube's near face is half a unit closer than its centre, so it stands at 15, midway
    // between fog start 10 and fog end 20. It must be bluer than the clear view from 5 but not yet
    // sky.
    const Color32 between = centreAt(15.5f);
    EXPECT_FALSE(IsSky(between, settings));
    EXPECT_GT(between.b, centreAt(5.0f).b);
}

TEST_F(GlSceneRendererTest, MeshesUploadOnceAndAgainOnlyWhenTheirRevisionMoves) {
    auto mesh = std::make_shared<Engine::Mesh>();
    TestMeshes::AppendCube(*mesh, {0, 1, 0}, Layer(TextureLayer::Stone), 0);
    auto block = MakeRenderer(mesh);
    auto& cache = renderer->Meshes();
    // The counter runs on through the whole suite, so only the growth from here says anything
    // about this mesh.
    const size_t before = cache.UploadCount();
    Draw({{block.get(), glm::mat4(1.0f)}});
    Draw({{block.get(), glm::mat4(1.0f)}});
    EXPECT_EQ(cache.UploadCount(), before + 1);
    TestMeshes::AppendCube(*mesh, {1, 1, 0}, Layer(TextureLayer::Stone), 0);
    // Tells the cache that the mesh has changed. The total of two uploads is the first draw's and
    // this one; the second draw added none.
    mesh->MarkChanged();
    Draw({{block.get(), glm::mat4(1.0f)}});
    EXPECT_EQ(cache.UploadCount(), before + 2);

    // Dropped meshes free their GL copies.
    renderer->CollectUnused();
    // Counted after a collection, so meshes left by earlier tests are already gone and the later
    // drop of one can only be this mesh.
    const size_t cached = cache.CachedCount();
    // The renderer shares ownership of the mesh, so both pointers must go before the mesh is
    // really dropped.
    block.reset();
    mesh.reset();
    renderer->CollectUnused();
    EXPECT_EQ(cache.CachedCount(), cached - 1);
}

TEST_F(GlSceneRendererTest, AMeshThatKeepsNoDataDrawsFromItsUploadOnceItsVectorsAreFreed) {
    auto mesh = std::make_shared<Engine::Mesh>();
    TestMeshes::AppendCube(*mesh, {0, 1, 0}, Layer(TextureLayer::Stone), 0);
    auto block = MakeRenderer(mesh);
    // Set after MakeRenderer, which still needs the vertex data to compute normals. The first draw
    // uploads the mesh and then empties its vectors; the second has only the GL copy to draw from.
    mesh->keepData = false;
    auto& cache = renderer->Meshes();
    const size_t before = cache.UploadCount();
    const Engine::Texture first = Draw({{block.get(), glm::mat4(1.0f)}});
    EXPECT_TRUE(mesh->DataReleased());
    const Engine::Texture second = Draw({{block.get(), glm::mat4(1.0f)}});
    EXPECT_EQ(cache.UploadCount(), before + 1) << "an emptied mesh must not be uploaded again";
    EXPECT_FALSE(IsSky(PixelAt(second, {0, 1, 0}), settings));
    EXPECT_EQ(PixelAt(second, {0, 1, 0}).r, PixelAt(first, {0, 1, 0}).r);
}

TEST_F(GlSceneRendererTest, BorrowedMeshesStayCachedWhileHeldAndAreFreedAfterwards) {
    Engine::Mesh owned;
    TestMeshes::AppendCube(owned, {0, 1, 0}, Layer(TextureLayer::Stone), 0);
    // Borrow hands out a shared pointer to a mesh that lives on the stack. The mesh has to outlive
    // the renderer, which the order of declaration ensures.
    auto block = MakeRenderer(Engine::MeshRenderer::Borrow(owned));
    auto& cache = renderer->Meshes();
    renderer->CollectUnused();
    const size_t before = cache.UploadCount();
    const size_t cached = cache.CachedCount();
    Draw({{block.get(), glm::mat4(1.0f)}});
    Draw({{block.get(), glm::mat4(1.0f)}});
    EXPECT_EQ(cache.UploadCount(), before + 1);
    owned.MarkChanged();
    Draw({{block.get(), glm::mat4(1.0f)}});
    EXPECT_EQ(cache.UploadCount(), before + 2);
    // Two uploads but one more entry: the changed mesh replaced its old copy instead of being
    // cached beside it.
    EXPECT_EQ(cache.CachedCount(), cached + 1);
    // The mesh itself is still alive here, so the entry has to be freed because the borrowed
    // pointer is gone, not because the mesh was destroyed.
    block.reset();
    renderer->CollectUnused();
    EXPECT_EQ(cache.CachedCount(), cached);
}

TEST_F(GlSceneRendererTest, MeshPastSixtyFiveThousandVerticesDrawsItsLastFacesWithWideIndices) {
    auto mesh = std::make_shared<Engine::Mesh>();
    // 2,800 hidden cubes far below, then one visible cube whose vertices lie
    // past index 65,535: with 16-bit indices it would wrap onto the first.
    for (int i = 0; i < 2800; i++) {
        // Rows of 50 cubes, from y -100 down to y -155.
        TestMeshes::AppendCube(*mesh, {i % 50, -100 - i / 50, 0}, Layer(TextureLayer::Dirt), 0);
    }
    // Checked before the visible cube is added, so each of its vertices has an index past the
    // 16-bit limit; checked afterwards, its first ones might still fit.
    ASSERT_GT(mesh->positions.size(), 65536u);
    TestMeshes::AppendCube(*mesh, {0, 0, 0}, Layer(TextureLayer::GoldOre), 0);
    EXPECT_EQ(mesh->RequiredIndexFormat(), Engine::IndexFormat::UInt32);
    auto block = MakeRenderer(mesh);
    camera.position = {0, 0, -1.5f};
    camera.rotation = {1, 0, 0, 0};
    const Engine::Texture frame = Draw({{block.get(), glm::mat4(1.0f)}});
    EXPECT_FALSE(IsSky(frame.GetPixel(SceneWidth / 2, SceneHeight / 2), settings));
}

TEST_F(GlSceneRendererTest, RenderersOutsideTheViewAreSkipped) {
    auto mesh = std::make_shared<Engine::Mesh>();
    TestMeshes::AppendCube(*mesh, {0, 0, 0}, Layer(TextureLayer::Stone), 0);
    auto block = MakeRenderer(mesh);
    camera.position = {0, 0, -5};
    camera.rotation = {1, 0, 0, 0};
    // The camera stands at z -5 and looks towards larger z, so this copy lies 15 units behind it
    // and the other 5 ahead. One mesh renderer goes in twice with different matrices, which shows
    // that culling works per item, with the matrix applied.
    const glm::mat4 behind = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, -20));
    const glm::mat4 ahead(1.0f);
    Draw({{block.get(), ahead}, {block.get(), behind}});
    // Counts the items handed in, including the one that is then skipped.
    EXPECT_EQ(renderer->LastStats().renderers, 2u);
    EXPECT_EQ(renderer->LastStats().culled, 1u);
}

TEST_F(GlSceneRendererTest, WaterTextureSlidesWithTheWaterOffsets) {
    auto mesh = std::make_shared<Engine::Mesh>();
    // Measured from its corner, the quad is centred on the origin, right below the camera.
    TestMeshes::AppendTopQuad(*mesh, {-4, 0, -4}, 8.0f, Layer(TextureLayer::Water),
                              Slot(ChunkMaterialSlot::Water));
    auto water = MakeRenderer(mesh);
    camera.position = {0, 3, 0};
    camera.rotation = Engine::CameraMath::RotationFromEuler(90, 0);
    const Engine::Texture still = Draw({{water.get(), glm::mat4(1.0f)}});
    Engine::Shader::SetGlobalFloat("_WaterOffsetX", 0.37f);
    Engine::Shader::SetGlobalFloat("_WaterOffsetY", 0.37f);
    const Engine::Texture moved = Draw({{water.get(), glm::mat4(1.0f)}});
    int differing = 0;
    // Takes 46 samples along the middle row. Blue and green together must move by more than 4 to
    // count, so rounding alone is not taken for sliding water.
    for (int x = 0; x < SceneWidth; x += 7) {
        const Color32 a = still.GetPixel(x, SceneHeight / 2);
        const Color32 b = moved.GetPixel(x, SceneHeight / 2);
        differing += std::abs(a.b - b.b) + std::abs(a.g - b.g) > 4;
    }
    EXPECT_GT(differing, 5);
}

TEST_F(GlSceneRendererTest, OverlayTextIsDrawnInScreenSpace) {
    // An empty scene clears the frame to sky first; the overlay is then drawn over that frame.
    Draw({});
    auto mesh = std::make_shared<Engine::Mesh>();
    // Overlay positions count from the top left: the panel covers x 8 to 107 and y 8 to 37, which
    // are rows 202 to 231 of the frame read from the bottom up.
    Engine::TextMesh::AppendRectangle(*mesh, {8, 8}, {100, 30}, {0, 0, 0, 0.5f});
    Engine::TextMesh::AppendText(*mesh, "FPS 60", {12, 12}, 2.0f, {1, 1, 1, 1});
    Engine::MeshRenderer overlay;
    overlay.mesh = mesh;
    overlay.materials = {std::make_shared<Engine::Material>(Engine::ShaderKind::UnlitColor,
                                                            Engine::RenderQueue::Overlay)};
    {
        [[maybe_unused]] DriverAllocationsIgnored ignored;
        renderer->RenderScreenSpace(overlay, SceneWidth, SceneHeight);
    }
    const Engine::Texture frame = Engine::Gl::ReadFramebuffer(SceneWidth, SceneHeight);
    Engine::WritePng(frame.ToImage(),
                     std::filesystem::path(DELVEMARK_BINARY_DIR) / "render_overlay.png");
    int white = 0;
    int dimmed = 0;
    // The panel's rows, counted from the bottom of the frame.
    for (int y = SceneHeight - 38; y < SceneHeight - 8; y++) {
        for (int x = 8; x < 108; x++) {
            const Color32 pixel = frame.GetPixel(x, y);
            white += pixel.r > 240 && pixel.g > 240 && pixel.b > 240;
            // Half-transparent black over the sky gives pixels that are neither sky nor bright.
            // The panel has 3,000 pixels, so over 1,000 leaves ample room for the letters.
            dimmed += !IsSky(pixel, settings) && pixel.r < 200;
        }
    }
    EXPECT_GT(white, 40);
    EXPECT_GT(dimmed, 1000);
    // The opposite corner stays sky, so the overlay has touched only its own area.
    EXPECT_TRUE(IsSky(frame.GetPixel(SceneWidth - 4, 4), settings));
}

TEST(GlShaderDialectTest, EveryProgramBuildsForGlesThree) {
    std::string whyNot;
    auto context = CreateContext(64, 64, whyNot, Engine::Gl::GlContextKind::Es30);
    if (!context) {
        GTEST_SKIP() << whyNot;
    }
    // Starts before the shaders are made, so errors logged while they build are counted at the
    // end.
    Engine::LogCapture log;
    [[maybe_unused]] DriverAllocationsIgnored ignored;
    // Declared after the context and therefore destroyed before it, while its programs can still
    // be deleted.
    Engine::Gl::GlShaders shaders(Engine::Gl::GlslDialect::Es300);
    for (auto kind : {Engine::ShaderKind::ChunkOpaque, Engine::ShaderKind::ChunkFading,
                      Engine::ShaderKind::ChunkCutout, Engine::ShaderKind::ChunkWater,
                      Engine::ShaderKind::UnlitColor}) {
        EXPECT_NE(shaders.ProgramFor(kind), nullptr) << static_cast<int>(kind);
    }
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
}

}  // namespace
