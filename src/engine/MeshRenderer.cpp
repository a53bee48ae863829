#include "engine/MeshRenderer.h"

namespace Engine {

void MeshRenderer::MakeMaterialsUnique() {
    for (auto& material : materials) {
        if (material) {
            material = std::make_shared<Material>(*material);
        }
    }
}

}  // namespace Engine
