#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <glm/vec4.hpp>

#include "engine/Texture.h"

namespace Engine {

// Which program a back end draws a material with. The chunk kinds share one
// block shader that reads the texture array by the third UV component, the
// per-vertex light pair and the "_TimeOfDay" global.
enum class ShaderKind {
    ChunkOpaque,  // solid blocks
    ChunkFading,  // solid blocks of a chunk that is fading in: "_Opacity" 0..1
    ChunkCutout,  // plants, leaves: texels below "_Cutoff" alpha are dropped
    ChunkWater,   // blended water whose texture slides by "_WaterOffsetX"/"_WaterOffsetY"
    UnlitColor,   // overlay text and panels in screen space, coloured per vertex
};

// Draw order buckets; lower queues draw first. Opaque geometry fills the depth
// buffer before cut-out and blended geometry is drawn over it.
namespace RenderQueue {
constexpr int Geometry = 2000;
constexpr int AlphaTest = 2450;
constexpr int Transparent = 3000;
constexpr int Overlay = 4000;
}  // namespace RenderQueue

// A material as plain data: the shader kind, the textures it samples, named
// float and colour properties, and its queue. The GL back end observes it;
// nothing here knows about GL. A renderer that needs its own settings (a chunk
// fading in) holds its own copy.
class Material {
public:
    Material() = default;
    Material(ShaderKind shader, int renderQueue) : shader(shader), renderQueue(renderQueue) {}

    ShaderKind shader = ShaderKind::ChunkOpaque;
    int renderQueue = RenderQueue::Geometry;
    std::shared_ptr<const Texture2DArray> textureArray;
    std::shared_ptr<const Texture> texture;

    void SetFloat(std::string_view name, float value);
    // Integer properties ("_ZWrite") are kept as floats, as shaders read them.
    void SetInt(std::string_view name, int value) { SetFloat(name, static_cast<float>(value)); }
    float GetFloat(std::string_view name, float fallback = 0.0f) const;
    int GetInt(std::string_view name, int fallback = 0) const;
    bool HasFloat(std::string_view name) const;
    void SetColor(std::string_view name, glm::vec4 value);
    glm::vec4 GetColor(std::string_view name, glm::vec4 fallback = glm::vec4(1.0f)) const;

    const std::map<std::string, float, std::less<>>& Floats() const { return floats; }

private:
    std::map<std::string, float, std::less<>> floats;
    std::map<std::string, glm::vec4, std::less<>> colors;
};

}  // namespace Engine
