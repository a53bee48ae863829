#include "content/ChunkMaterials.h"

namespace Delvemark {

std::vector<std::shared_ptr<Engine::Material>> ChunkMaterials::Create(
    std::shared_ptr<const Engine::Texture2DArray> blockTextures) {
    using Engine::Material;
    using Engine::ShaderKind;
    namespace Queue = Engine::RenderQueue;

    auto opaque = std::make_shared<Material>(ShaderKind::ChunkOpaque, Queue::Geometry);
    // The fading twin starts invisible; the fade-in raises "_Opacity" to 1.
    auto fading = std::make_shared<Material>(ShaderKind::ChunkFading, Queue::Geometry);
    fading->SetFloat("_Opacity", 0.0f);
    auto cutout = std::make_shared<Material>(ShaderKind::ChunkCutout, Queue::AlphaTest);
    cutout->SetFloat("_Cutoff", CutoutThreshold);
    auto water = std::make_shared<Material>(ShaderKind::ChunkWater, Queue::Transparent);
    water->SetFloat("_Opacity", WaterOpacity);
    // Every water cell shows its faces towards neighbouring water as well, so
    // a look into a lake crosses a face per block, the deeper ones darker and
    // drawn later. Writing depth lets the nearest face hide those behind it.
    water->SetInt("_ZWrite", 1);
    // Water faces are one-sided, and a swimmer looks at the surface from below.
    water->SetInt("_Cull", 0);

    std::vector<std::shared_ptr<Material>> materials(ChunkMaterialCount);
    materials[static_cast<size_t>(ChunkMaterialSlot::Opaque)] = opaque;
    materials[static_cast<size_t>(ChunkMaterialSlot::OpaqueFading)] = fading;
    materials[static_cast<size_t>(ChunkMaterialSlot::Cutout)] = cutout;
    materials[static_cast<size_t>(ChunkMaterialSlot::Water)] = water;
    for (auto& material : materials) {
        material->textureArray = blockTextures;
    }
    return materials;
}

}  // namespace Delvemark
