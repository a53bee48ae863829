/*
 * Checks two translations that come before drawing, without creating a GL context: from a material
 * to its blend, depth and cull state, and from a shader body to the full source for one dialect
 * and stage. The first goes through the chunk materials by slot and then tries single materials;
 * the second looks for the generated lines in the text.
 */
#include <gtest/gtest.h>

#include "content/ChunkMaterials.h"
#include "engine/gl/GlChunkMaterials.h"
#include "engine/gl/GlShaderSource.h"

namespace {

using Engine::Gl::GlslDialect;
using Engine::Gl::ShaderStage;

TEST(GlMaterialStateTest, EachChunkMaterialGetsTheStateItsKindNeeds) {
    // No textures are given, since only the state derived from each material is read.
    const auto materials = Delvemark::ChunkMaterials::Create(nullptr);
    struct Expected {
        Delvemark::ChunkMaterialSlot slot;
        bool blend;
        bool depthWrite;
        int cull;
    };
    // Water is expected to write depth although it blends. A bare ChunkWater material further down
    // does not, so this row also covers what Create sets on the material.
    const Expected table[] = {
        {Delvemark::ChunkMaterialSlot::Opaque, false, true, 2},
        {Delvemark::ChunkMaterialSlot::OpaqueFading, false, true, 2},
        {Delvemark::ChunkMaterialSlot::Cutout, false, true, 2},
        {Delvemark::ChunkMaterialSlot::Water, true, true, 0},
    };
    for (const Expected& expected : table) {
        SCOPED_TRACE(static_cast<int>(expected.slot));
        const auto state = Engine::Gl::StateFor(*materials[static_cast<size_t>(expected.slot)]);
        EXPECT_EQ(state.blend, expected.blend);
        EXPECT_EQ(state.depthWrite, expected.depthWrite);
        EXPECT_EQ(state.cull, expected.cull);
    }
    // Blended materials leave depth alone unless "_ZWrite" asks for it.
    Engine::Material blended(Engine::ShaderKind::ChunkWater, Engine::RenderQueue::Transparent);
    EXPECT_FALSE(Engine::Gl::StateFor(blended).depthWrite);
    blended.SetInt("_ZWrite", 1);
    EXPECT_TRUE(Engine::Gl::StateFor(blended).depthWrite);
    Engine::Material overlay(Engine::ShaderKind::UnlitColor, Engine::RenderQueue::Overlay);
    EXPECT_TRUE(Engine::Gl::StateFor(overlay).blend);
    EXPECT_EQ(Engine::Gl::StateFor(overlay).cull, 0);
}

TEST(GlShaderSourceTest, OneBodyGetsTheDesktopOrTheEsPreludeAndItsDefines) {
    const std::string desktop = Engine::Gl::BuildShaderSource(
        GlslDialect::Desktop330, ShaderStage::Fragment, {"WATER"}, "void main() {}\n");
    // Searching backwards from position 0 can match only at the very start, which is where GLSL
    // requires the version line.
    EXPECT_EQ(desktop.rfind("#version 330 core\n", 0), 0u);
    EXPECT_NE(desktop.find("#define WATER 1\n"), std::string::npos);
    EXPECT_NE(desktop.find("#define FRAGMENT_STAGE 1\n"), std::string::npos);
    EXPECT_EQ(desktop.find("precision"), std::string::npos);

    const std::string es = Engine::Gl::BuildShaderSource(GlslDialect::Es300, ShaderStage::Vertex,
                                                         {}, "void main() {}\n");
    EXPECT_EQ(es.rfind("#version 300 es\n", 0), 0u);
    EXPECT_NE(es.find("precision highp float;"), std::string::npos);
    EXPECT_NE(es.find("precision highp sampler2DArray;"), std::string::npos);
    EXPECT_NE(es.find("#define VERTEX_STAGE 1\n"), std::string::npos);
    // The body follows the prelude unchanged, with line numbers of its own.
    EXPECT_NE(es.find("#line 1\nvoid main() {}\n"), std::string::npos);
}

}  // namespace
