#include "engine/gl/GlChunkMaterials.h"

#include <glm/gtc/type_ptr.hpp>

#include "engine/Shader.h"

namespace Engine::Gl {

void ReadShaderGlobals(FrameUniforms& frame) {
    frame.timeOfDay = Shader::GetGlobalFloat("_TimeOfDay", 1.0f);
    frame.waterOffset = glm::vec2(Shader::GetGlobalFloat("_WaterOffsetX", 0.0f),
                                  Shader::GetGlobalFloat("_WaterOffsetY", 0.0f));
}

MaterialState StateFor(const Material& material) {
    MaterialState state;
    const bool blended = material.shader == ShaderKind::ChunkWater ||
                         material.shader == ShaderKind::UnlitColor ||
                         material.renderQueue >= RenderQueue::Transparent;
    state.blend = blended;
    // Blended surfaces leave depth alone by default so that what lies behind
    // another blended surface still shows.
    state.depthWrite = material.GetInt("_ZWrite", blended ? 0 : 1) != 0;
    state.cull = material.GetInt("_Cull", material.shader == ShaderKind::UnlitColor ? 0 : 2);
    return state;
}

void GlChunkMaterials::BeginFrame(const FrameUniforms& frameUniforms) {
    frame = frameUniforms;
    currentProgram = nullptr;
    currentMaterial = nullptr;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Our faces wind clockwise seen from the front.
    glFrontFace(GL_CW);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

bool GlChunkMaterials::Apply(const Material& material) {
    if (&material == currentMaterial) {
        return currentProgram != nullptr;
    }
    const GlProgram* program = shaders.ProgramFor(material.shader);
    currentMaterial = &material;
    if (program == nullptr) {
        currentProgram = nullptr;
        return false;
    }
    if (program != currentProgram) {
        currentProgram = program;
        glUseProgram(program->name);
        glUniformMatrix4fv(program->view, 1, GL_FALSE, glm::value_ptr(frame.view));
        glUniformMatrix4fv(program->projection, 1, GL_FALSE, glm::value_ptr(frame.projection));
        glUniform1f(program->timeOfDay, frame.timeOfDay);
        glUniform2f(program->waterOffset, frame.waterOffset.x, frame.waterOffset.y);
        glUniform4fv(program->fogColor, 1, glm::value_ptr(frame.fogColor));
        glUniform2f(program->fogRange, frame.fogRange.x, frame.fogRange.y);
        glUniform1i(program->blocks, 0);
    }
    glUniform1f(program->opacity, material.GetFloat("_Opacity", 1.0f));
    glUniform1f(program->cutoff, material.GetFloat("_Cutoff", 0.5f));
    glActiveTexture(GL_TEXTURE0);
    if (material.textureArray) {
        textures.Bind(material.textureArray);
    }

    const MaterialState state = StateFor(material);
    if (state.blend) {
        glEnable(GL_BLEND);
    } else {
        glDisable(GL_BLEND);
    }
    glDepthMask(state.depthWrite ? GL_TRUE : GL_FALSE);
    if (state.cull == 0) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(state.cull == 1 ? GL_FRONT : GL_BACK);
    }
    return true;
}

void GlChunkMaterials::SetModelMatrix(const glm::mat4& model) {
    if (currentProgram != nullptr) {
        glUniformMatrix4fv(currentProgram->model, 1, GL_FALSE, glm::value_ptr(model));
    }
}

void GlChunkMaterials::EndFrame() {
    // Leave the state other drawing code expects.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(0);
    currentProgram = nullptr;
    currentMaterial = nullptr;
}

}  // namespace Engine::Gl
