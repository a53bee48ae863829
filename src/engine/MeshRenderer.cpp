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

std::shared_ptr<Mesh> MeshRenderer::Borrow(Mesh& owned) {
    // An aliasing pointer with a control block of its own: it never deletes
    // the mesh, but weak references to it expire like those to an owned one.
    return std::shared_ptr<Mesh>(std::make_shared<char>('\0'), &owned);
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
