/*
 * Turns materials into OpenGL state for a run of draws. The caller fills a FrameUniforms, partly
 * through ReadShaderGlobals and ChoosePointLights, and hands it to BeginFrame, which copies it and
 * forgets the cached program and material. Apply then makes one material current, and
 * SetModelMatrix writes to the program Apply left behind, so it has to follow Apply for each draw.
 * EndFrame drops both caches again, because other code may change the GL state in between.
 */
#include "engine/gl/GlChunkMaterials.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/GameObject.h"
#include "engine/Light.h"
#include "engine/Shader.h"
#include "engine/Transform.h"

namespace Engine::Gl {

void ReadShaderGlobals(FrameUniforms& frame) {
    frame.timeOfDay = Shader::GetGlobalFloat("_TimeOfDay", 1.0f);
    frame.waterOffset = glm::vec2(Shader::GetGlobalFloat("_WaterOffsetX", 0.0f),
                                  Shader::GetGlobalFloat("_WaterOffsetY", 0.0f));
}

void ChoosePointLights(FrameUniforms& frame, const glm::vec3& cameraPosition) {
    struct Candidate {
        float distance;
        const Light* light;
        glm::vec3 position;
    };
    // The list keeps its capacity between calls, so a steady number of lights stops allocating,
    // and each thread has its own.
    static thread_local std::vector<Candidate> candidates;
    candidates.clear();
    for (const Light* light : Light::Enabled()) {
        if (light->type != LightType::Point || !light->gameObject().activeInHierarchy() ||
            light->intensity <= 0.0f || light->range <= 0.0f) {
            continue;
        }
        const glm::vec3 position = light->transform().position();
        // A light 20 away with range 15 scores 5 and beats one 8 away with range 2, which scores
        // 6. A negative score means the camera stands inside the light's range.
        const glm::vec3 offset = position - cameraPosition;
        // A light farther than its range from the camera can still light
        // what the camera sees, so nearness counts from the edge of its reach.
        candidates.push_back({glm::length(offset) - light->range, light, position});
    }
    const size_t count = std::min<size_t>(candidates.size(), FrameUniforms::MaxPointLights);
    // Only the first count places need an order: of 30 candidates the best 8 are sorted and the
    // rest are left as they fall.
    std::partial_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(count),
                      candidates.end(), [](const Candidate& a, const Candidate& b) {
                          return a.distance < b.distance;
                      });
    frame.pointLightCount = static_cast<int>(count);
    for (size_t i = 0; i < count; i++) {
        const Light& light = *candidates[i].light;
        frame.pointLightPositions[i] = glm::vec4(candidates[i].position, light.range);
        frame.pointLightColours[i] = glm::vec4(glm::vec3(light.color) * light.intensity, 1.0f);
    }
}

MaterialState StateFor(const Material& material) {
    MaterialState state;
    // Water and unlit colour blend whatever their queue; other kinds blend only once their queue
    // reaches Transparent.
    const bool blended = material.shader == ShaderKind::ChunkWater ||
                         material.shader == ShaderKind::UnlitColor ||
                         material.renderQueue >= RenderQueue::Transparent;
    state.blend = blended;
    // Blended surfaces leave depth alone by default so that what lies behind
    // another blended surface still shows.
    state.depthWrite = material.GetInt("_ZWrite", blended ? 0 : 1) != 0;
    // Unlit colour shows both sides by default and other kinds hide their back faces; "_Cull"
    // overrides either.
    state.cull = material.GetInt("_Cull", material.shader == ShaderKind::UnlitColor ? 0 : 2);
    return state;
}

void GlChunkMaterials::BeginFrame(const FrameUniforms& frameUniforms) {
    frame = frameUniforms;
    // Uniform values stay in a program until they are set again, so the first Apply of a frame
    // must not mistake last frame's program for an up-to-date one.
    currentProgram = nullptr;
    currentMaterial = nullptr;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Our faces wind clockwise seen from the front.
    glFrontFace(GL_CW);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

bool GlChunkMaterials::Apply(const Material& material) {
    // A repeated material returns the earlier answer, so one whose program failed keeps giving
    // false. Properties changed between two such calls are not seen until another material or
    // BeginFrame comes between.
    if (&material == currentMaterial) {
        return currentProgram != nullptr;
    }
    const GlProgram* program = shaders.ProgramFor(material.shader);
    currentMaterial = &material;
    if (program == nullptr) {
        // With no current program SetModelMatrix does nothing, and the next material that works
        // binds and fills its program afresh.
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
        // The sampler reads texture unit 0, the unit made active below before the texture array is
        // bound.
        glUniform1i(program->blocks, 0);
        glUniform1i(program->pointLightCount, frame.pointLightCount);
        // The vec4 arrays are contiguous, so a pointer to the first element covers all the lights
        // in use; slots past the count are not sent.
        if (frame.pointLightCount > 0) {
            glUniform4fv(program->pointLightPositions, frame.pointLightCount,
                         glm::value_ptr(frame.pointLightPositions[0]));
            glUniform4fv(program->pointLightColours, frame.pointLightCount,
                         glm::value_ptr(frame.pointLightColours[0]));
        }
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
        // Only 1 culls front faces; 2 and any other non-zero value cull back faces.
        glCullFace(state.cull == 1 ? GL_FRONT : GL_BACK);
    }
    return true;
}

void GlChunkMaterials::SetModelMatrix(const glm::mat4& model) {
    if (currentProgram != nullptr) {
        glUniformMatrix4fv(currentProgram->model, 1, GL_FALSE, glm::value_ptr(model));
    }
}

// A depth mask left off would also stop a later glClear from clearing depth.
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
