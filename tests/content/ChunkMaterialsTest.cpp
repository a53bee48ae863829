/*
 * Checks the set of materials that chunks are drawn with: which shader and render queue each slot
 * gets, and the starting values of their properties. The slot number is the index into the
 * returned list, so the tests look materials up by it. Every material points to the one texture
 * array passed in, while the materials themselves are new on each call.
 */
#include <gtest/gtest.h>

#include "content/BlockTextures.h"
#include "content/ChunkMaterials.h"

namespace {

using Delvemark::ChunkMaterialSlot;
using Engine::ShaderKind;

TEST(ChunkMaterialsTest, OneMaterialPerSlotSharingTheBlockTextures) {
    const auto textures = Delvemark::BlockTextures::Create();
    const auto materials = Delvemark::ChunkMaterials::Create(textures);
    // Checked first, because the table below indexes the list by slot without a bounds check.
    ASSERT_EQ(materials.size(), static_cast<size_t>(Delvemark::ChunkMaterialCount));
    struct Expected {
        ChunkMaterialSlot slot;
        ShaderKind shader;
        int queue;
    };
    const Expected table[] = {
        {ChunkMaterialSlot::Opaque, ShaderKind::ChunkOpaque, Engine::RenderQueue::Geometry},
        {ChunkMaterialSlot::OpaqueFading, ShaderKind::ChunkFading, Engine::RenderQueue::Geometry},
        {ChunkMaterialSlot::Cutout, ShaderKind::ChunkCutout, Engine::RenderQueue::AlphaTest},
        {ChunkMaterialSlot::Water, ShaderKind::ChunkWater, Engine::RenderQueue::Transparent},
    };
    for (const Expected& expected : table) {
        const auto& material = materials[static_cast<size_t>(expected.slot)];
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->shader, expected.shader);
        EXPECT_EQ(material->renderQueue, expected.queue);
        // Compares pointers, not pixels: all slots must share the same array instead of holding
        // copies of it.
        EXPECT_EQ(material->textureArray, textures);
    }
    // Opaque geometry draws before cut-outs, and both before water.
    EXPECT_LT(materials[0]->renderQueue, materials[2]->renderQueue);
    EXPECT_LT(materials[2]->renderQueue, materials[3]->renderQueue);
}

TEST(ChunkMaterialsTest, FadingStartsHiddenWaterWritesDepthCutoutHasAThreshold) {
    // Properties do not depend on the textures, so none are made here.
    const auto materials = Delvemark::ChunkMaterials::Create(nullptr);
    // The -1 handed in with each name equals none of the expected values, so getting it back for a
    // property that was never set fails the check.
    EXPECT_FLOAT_EQ(materials[1]->GetFloat("_Opacity", -1.0f), 0.0f);
    EXPECT_EQ(materials[3]->GetInt("_ZWrite", -1), 1)
        << "the nearest water face hides those behind it";
    EXPECT_EQ(materials[3]->GetInt("_Cull", -1), 0) << "the surface shows from below too";
    EXPECT_FLOAT_EQ(materials[2]->GetFloat("_Cutoff", -1.0f), 0.5f);
    // Each call gives fresh materials, so a scene can change its own.
    const auto again = Delvemark::ChunkMaterials::Create(nullptr);
    // Different pointers. With a shared material, fading one scene's chunks would change those of
    // every other scene too.
    EXPECT_NE(materials[0], again[0]);
}

}  // namespace
