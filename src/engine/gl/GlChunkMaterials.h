#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/Material.h"
#include "engine/gl/GlShaders.h"
#include "engine/gl/GlTextures.h"

namespace Engine::Gl {

// Values shared by every draw of one frame.
struct FrameUniforms {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    float timeOfDay = 1.0f;
    glm::vec2 waterOffset{0.0f};
    glm::vec4 fogColor{1.0f};
    // (start, end) in blocks; end <= start turns fog off.
    glm::vec2 fogRange{0.0f};
    // The point lights drawn this frame: position and range, colour times
    // intensity. At most MaxPointLights.
    static constexpr int MaxPointLights = 8;
    int pointLightCount = 0;
    glm::vec4 pointLightPositions[MaxPointLights]{};
    glm::vec4 pointLightColours[MaxPointLights]{};
};

// The enabled point lights nearest `cameraPosition`, at most MaxPointLights
// of them, nearest first, into `frame`.
void ChoosePointLights(FrameUniforms& frame, const glm::vec3& cameraPosition);

// Reads the shader globals the chunk materials use ("_TimeOfDay",
// "_WaterOffsetX", "_WaterOffsetY"); a missing time of day means full day.
void ReadShaderGlobals(FrameUniforms& frame);

// The pipeline state a material asks for, resolved from its kind and its
// "_ZWrite", "_Cull" (0 none, 1 front, 2 back) properties.
struct MaterialState {
    bool blend = false;
    bool depthWrite = true;
    int cull = 2;
};
MaterialState StateFor(const Material& material);

// Makes the program, the textures, the uniforms and the GL state of one
// material current. Frame uniforms are set whenever the program changes.
class GlChunkMaterials {
public:
    GlChunkMaterials(GlShaders& shaders, GlTextures& textures)
        : shaders(shaders), textures(textures) {}

    void BeginFrame(const FrameUniforms& frame);
    // False when the material cannot be drawn (its program failed to build).
    bool Apply(const Material& material);
    void SetModelMatrix(const glm::mat4& model);
    void EndFrame();

private:
    GlShaders& shaders;
    GlTextures& textures;
    FrameUniforms frame;
    const GlProgram* currentProgram = nullptr;
    const Material* currentMaterial = nullptr;
};

}  // namespace Engine::Gl
