/*
 * Checks that a chunk's section renderers exist exactly as long as the object that owns them, draw
 * the meshes they were given, and swap a material while the chunk fades in. The fixture loads an
 * empty scene and builds the shared material list, and the tests then look at the renderers and at
 * the global list of enabled ones. Meshes are handed over by address and stay in the fixture, so
 * they outlive the chunks that draw them.
 */
#include <gtest/gtest.h>

#include "app/ChunkSectionRenderers.h"
#include "content/BlockTextures.h"
#include "content/ChunkMaterials.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/Transform.h"

namespace {

using Delvemark::App::ChunkSectionRenderers;

class ChunkSectionRenderersTest : public testing::Test {
protected:
    void SetUp() override {
        Engine::SceneManager::RegisterScene("Sections", [](Engine::Scene&) {});
        ASSERT_TRUE(Engine::SceneManager::LoadSceneNow("Sections"));
        materials = Delvemark::ChunkMaterials::Create(nullptr);
    }

    // Members are destroyed in reverse order, so the runtime, declared first, goes only after the
    // materials and meshes.
    Engine::Runtime runtime;
    std::vector<std::shared_ptr<Engine::Material>> materials;
    Engine::Mesh lower;
    Engine::Mesh upper;
};

TEST_F(ChunkSectionRenderersTest, OneRendererPerSectionAtTheChunkOriginDrawingTheSectionMeshes) {
    {
        ChunkSectionRenderers chunk("Chunk 1,0,2", {16, 0, 32}, {&lower, &upper}, materials);
        ASSERT_EQ(chunk.Renderers().size(), 2u);
        EXPECT_EQ(chunk.Renderers()[0]->mesh.get(), &lower);
        EXPECT_EQ(chunk.Renderers()[1]->mesh.get(), &upper);
        EXPECT_EQ(chunk.Renderers()[1]->transform().position(), glm::vec3(16, 0, 32));
        EXPECT_EQ(chunk.Renderers()[0]->materials, materials);
        EXPECT_EQ(Engine::MeshRenderer::Enabled().size(), 2u);
    }
    // Gone at once with the chunk, before its meshes go.
    EXPECT_TRUE(Engine::MeshRenderer::Enabled().empty());
}

TEST_F(ChunkSectionRenderersTest, FadingShowsTheChunksOwnFadingCopyThenTheSharedOpaqueMaterial) {
    ChunkSectionRenderers first("A", {0, 0, 0}, {&lower, &upper}, materials);
    ChunkSectionRenderers second("B", {16, 0, 0}, {&lower}, materials);
    // Both chunks fade at once with different opacities. With one material between them, the
    // second call would leave 0.75 where the first chunk must still show 0.25.
    first.ShowFading(0.25f);
    second.ShowFading(0.75f);
    const auto& slotZero = first.Renderers()[0]->materials[0];
    EXPECT_EQ(slotZero->shader, Engine::ShaderKind::ChunkFading);
    EXPECT_EQ(slotZero, first.Renderers()[1]->materials[0]) << "one copy per chunk";
    EXPECT_FLOAT_EQ(slotZero->GetFloat("_Opacity"), 0.25f);
    EXPECT_FLOAT_EQ(second.Renderers()[0]->materials[0]->GetFloat("_Opacity"), 0.75f);
    EXPECT_FLOAT_EQ(materials[1]->GetFloat("_Opacity"), 0.0f) << "the shared twin is untouched";
    // Other slots keep the shared materials throughout.
    EXPECT_EQ(first.Renderers()[0]->materials[2], materials[2]);
    first.ShowOpaque();
    EXPECT_FALSE(first.IsFading());
    EXPECT_EQ(first.Renderers()[0]->materials[0], materials[0]);
    EXPECT_EQ(first.Renderers()[1]->materials[0], materials[0]);
}

TEST_F(ChunkSectionRenderersTest, OutlivingItsSceneIsHarmless) {
    auto chunk = std::make_unique<ChunkSectionRenderers>(
        "A", glm::vec3(0), std::vector<Engine::Mesh*>{&lower}, materials);
    Engine::SceneManager::RegisterScene("Other", [](Engine::Scene&) {});
    ASSERT_TRUE(Engine::SceneManager::LoadSceneNow("Other"));
    // Loading the other scene has already replaced the first one, so the destructor runs here
    // after the scene its renderers were made in is gone.
    chunk.reset();
    EXPECT_TRUE(Engine::MeshRenderer::Enabled().empty());
}

}  // namespace
