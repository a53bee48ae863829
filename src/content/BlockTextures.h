#pragma once

#include <cstdint>
#include <memory>

#include "content/TextureLayers.h"
#include "engine/Texture.h"

namespace Delvemark {

// The block textures, drawn by code: one 16 x 16 pixel-art layer per
// `TextureLayer`, in one texture array. The same seed always gives the same
// pixels.
class BlockTextures {
public:
    static constexpr int32_t DefaultSeed = 20161;

    static std::shared_ptr<Engine::Texture2DArray> Create(int32_t seed = DefaultSeed);
    static void DrawLayer(Engine::Texture2DArray& target, TextureLayer layer, int32_t seed);

    // Layers with see-through texels, drawn by the cut-out or water material.
    static bool HasTransparentTexels(TextureLayer layer);
};

}  // namespace Delvemark
