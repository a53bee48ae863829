#pragma once

#include <cstdint>
#include <memory>

#include "engine/Material.h"
#include "engine/MeshData.h"
#include "engine/Texture.h"

namespace Delvemark {

// What is drawn over blocks: the selection frame round the block looked at
// and the cracks of a damaged block, drawn by code into one texture array
// (layer 0 the frame, layer 1 + k crack stage k, more lines each stage) and
// put on cubes a hair larger than a block. The same seed gives the same
// cracks.
class BlockOverlays {
public:
    static constexpr int32_t TexelSize = 16;
    static constexpr int32_t CrackStages = 8;
    static constexpr int32_t FrameLayer = 0;

    static std::shared_ptr<Engine::Texture2DArray> CreateTextures(int32_t seed = 1702);
    // Drawn cut out (texels either there or not), over the chunks.
    static std::shared_ptr<Engine::Material> CreateMaterial(
        std::shared_ptr<Engine::Texture2DArray> textures);
    // A unit cube centred on the origin, each face showing that layer, lit fully.
    static std::shared_ptr<Engine::Mesh> Cube(int32_t layer);
    static int32_t CrackLayer(int32_t stage) { return 1 + stage; }
};

}  // namespace Delvemark
