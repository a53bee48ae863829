/*
 * Checks the property stores behind drawing: values set on a material, values shared by all
 * shaders, and the pixel layout of textures. A lookup that finds nothing returns the caller's
 * fallback. Renderers hold materials through shared pointers, so a change reaches every renderer
 * using that material until one makes its own copies. Shader globals outlive a test and have to be
 * cleared around their use.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/Material.h"
#include "engine/MeshRenderer.h"
#include "engine/Shader.h"
#include "engine/Texture.h"

namespace {

using Engine::Material;
using Engine::ShaderKind;

TEST(MaterialTest, PropertiesFallBackUntilSetAndKeepTheirLastValue) {
    Material material(ShaderKind::ChunkFading, Engine::RenderQueue::Geometry);
    EXPECT_FALSE(material.HasFloat("_Opacity"));
    EXPECT_FLOAT_EQ(material.GetFloat("_Opacity", 0.25f), 0.25f);
    material.SetFloat("_Opacity", 0.5f);
    // A second set replaces the first value instead of adding another entry.
    material.SetFloat("_Opacity", 0.75f);
    EXPECT_FLOAT_EQ(material.GetFloat("_Opacity", 0.25f), 0.75f);
    material.SetInt("_ZWrite", 1);
    EXPECT_EQ(material.GetInt("_ZWrite", 0), 1);
    EXPECT_EQ(material.GetInt("_Cull", 2), 2);
    // 3e9 is above INT32_MAX (2147483647). A float property can be read as an int, and the
    // conversion saturates.
    material.SetFloat("_Stencil", 3e9f);  // past the int range: the nearest end, not wrapped
    EXPECT_EQ(material.GetInt("_Stencil", 0), INT32_MAX);
    material.SetColor("_Tint", glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(material.GetColor("_Tint"), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(material.GetColor("_Other", glm::vec4(0.5f)), glm::vec4(0.5f));
}

TEST(MaterialTest, UniqueMaterialsLetOneRendererChangeWithoutTheOthers) {
    auto shared = std::make_shared<Material>(ShaderKind::ChunkFading, 2000);
    shared->SetFloat("_Opacity", 1.0f);
    Engine::MeshRenderer fading;
    Engine::MeshRenderer other;
    // The empty slot must survive the copying as an empty slot, so that the later slots keep their
    // index.
    fading.materials = {shared, nullptr};
    other.materials = {shared};
    // Replaces each material in this renderer by a copy. The other renderer still points at the
    // shared one, so its opacity stays at 1.
    fading.MakeMaterialsUnique();
    fading.materials[0]->SetFloat("_Opacity", 0.1f);
    EXPECT_FLOAT_EQ(other.materials[0]->GetFloat("_Opacity"), 1.0f);
    EXPECT_FLOAT_EQ(fading.materials[0]->GetFloat("_Opacity"), 0.1f);
    EXPECT_EQ(fading.materials[1], nullptr);
}

TEST(ShaderGlobalsTest, GlobalsAreSharedByNameWithAFallbackForMissingOnes) {
    // Globals are static, so values set elsewhere in the process could hide the fallback tested
    // next.
    Engine::Shader::ClearGlobals();
    EXPECT_FLOAT_EQ(Engine::Shader::GetGlobalFloat("_TimeOfDay", 1.0f), 1.0f);
    Engine::Shader::SetGlobalFloat("_TimeOfDay", 0.3f);
    Engine::Shader::SetGlobalFloat("_WaterOffsetX", 2.5f);
    EXPECT_FLOAT_EQ(Engine::Shader::GetGlobalFloat("_TimeOfDay", 1.0f), 0.3f);
    EXPECT_FLOAT_EQ(Engine::Shader::GetGlobalFloat("_WaterOffsetX"), 2.5f);
    Engine::Shader::ClearGlobals();
    // With no fallback given, a missing global reads as 0.
    EXPECT_FLOAT_EQ(Engine::Shader::GetGlobalFloat("_WaterOffsetX"), 0.0f);
}

TEST(TextureTest, LayersAreStoredOneAfterAnother) {
    Engine::Texture2DArray texture(4, 2, 3, Engine::Color32{1, 2, 3, 4});
    // 4 * 2 pixels in each of 3 layers make 24.
    ASSERT_EQ(texture.Pixels().size(), 24u);
    texture.SetPixel(3, 1, 2, Engine::Color32{9, 9, 9, 9});
    // Within a layer, pixels run row by row: x 3, y 1 at width 4 is index 1 * 4 + 3 = 7. The same
    // place in layer 1 must keep its fill colour.
    EXPECT_EQ(texture.LayerData(2)[7], (Engine::Color32{9, 9, 9, 9}));
    EXPECT_EQ(texture.GetPixel(3, 1, 1), (Engine::Color32{1, 2, 3, 4}));
    // A negative width counts as 0, which leaves no pixels whatever the height.
    Engine::Texture negative(-3, 5);
    EXPECT_EQ(negative.Width(), 0);
    EXPECT_TRUE(negative.Pixels().empty());
}

}  // namespace
