#pragma once

#include <memory>
#include <vector>

#include "content/ChunkMaterialSlots.h"
#include "engine/Material.h"
#include "engine/Texture.h"

namespace Delvemark {

// The chunk manager's `chunkMaterials`, one per `ChunkMaterialSlot`, all
// sampling the block texture array.
class ChunkMaterials {
public:
    static std::vector<std::shared_ptr<Engine::Material>> Create(
        std::shared_ptr<const Engine::Texture2DArray> blockTextures);

    // How opaque blended water is drawn, on top of the texture's own alpha.
    static constexpr float WaterOpacity = 1.0f;
    // Cut-out texels at or above this alpha are drawn.
    static constexpr float CutoutThreshold = 0.5f;
};

}  // namespace Delvemark
