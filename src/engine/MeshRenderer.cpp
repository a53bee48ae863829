#include "engine/MeshRenderer.h"

#include <algorithm>

namespace Engine {
namespace {

std::vector<MeshRenderer*>& EnabledRenderers() {
    static std::vector<MeshRenderer*> renderers;
    return renderers;
}

}  // namespace

void MeshRenderer::MakeMaterialsUnique() {
    for (auto& material : materials) {
        if (material) {
            material = std::make_shared<Material>(*material);
        }
    }
}

const std::vector<MeshRenderer*>& MeshRenderer::Enabled() {
    return EnabledRenderers();
}

void MeshRenderer::OnEnable() {
    EnabledRenderers().push_back(this);
}

void MeshRenderer::OnDisable() {
    std::erase(EnabledRenderers(), this);
}

}  // namespace Engine
