/*
 * Builds a parent object with one child renderer per section, then swaps slot 0 of them all
 * between the shared opaque material and a private fading copy. The `fading` flag records which
 * one is in place, so repeated calls do not touch the renderers again.
 */
#include "app/ChunkSectionRenderers.h"

#include "engine/Transform.h"

namespace Delvemark::App {

ChunkSectionRenderers::ChunkSectionRenderers(
    const std::string& name, glm::vec3 origin, const std::vector<Engine::Mesh*>& sectionMeshes,
    const std::vector<std::shared_ptr<Engine::Material>>& chunkMaterials) {
    object = &Engine::GameObject::Create(name);
    objectAlive = object->weak_from_this();
    object->transform().SetPosition(origin);
    if (!chunkMaterials.empty()) {
        opaque = chunkMaterials[0];
    }
    // The chunk's own fading copy: other chunks fade at their own pace.
    if (chunkMaterials.size() > 1 && chunkMaterials[1]) {
        fadingCopy = std::make_shared<Engine::Material>(*chunkMaterials[1]);
    }
    for (size_t i = 0; i < sectionMeshes.size(); i++) {
        Engine::GameObject& section = Engine::GameObject::Create(
            name + " section " + std::to_string(i), &object->transform());
        auto& renderer = section.AddComponent<Engine::MeshRenderer>();
        // A section without a mesh still gets its renderer, which keeps `renderers` in step with
        // the indices of `sectionMeshes`.
        if (sectionMeshes[i] != nullptr) {
            renderer.mesh = Engine::MeshRenderer::Borrow(*sectionMeshes[i]);
        }
        renderer.materials = chunkMaterials;
        renderers.push_back(&renderer);
    }
}

ChunkSectionRenderers::~ChunkSectionRenderers() {
    // At once, not at the end of the frame: the meshes the renderers borrow
    // go with the chunk's scene side right after this.
    if (std::shared_ptr<Engine::GameObject> alive = objectAlive.lock()) {
        Engine::DestroyImmediate(*alive);
    }
}

void ChunkSectionRenderers::ShowFading(float opacity) {
    // With no copy to fade, the flag stays false, so a later ShowOpaque does nothing either.
    if (!fadingCopy) {
        return;
    }
    // The renderers share this one copy, so setting its opacity reaches every section, and the
    // slots need swapping only on the first call of a fade.
    fadingCopy->SetFloat("_Opacity", opacity);
    if (!fading) {
        fading = true;
        SetSlotZero(fadingCopy);
    }
}

void ChunkSectionRenderers::ShowOpaque() {
    if (fading) {
        fading = false;
        SetSlotZero(opaque);
    }
}

void ChunkSectionRenderers::SetSlotZero(const std::shared_ptr<Engine::Material>& material) {
    for (Engine::MeshRenderer* renderer : renderers) {
        if (!renderer->materials.empty()) {
            renderer->materials[0] = material;
        }
    }
}

}  // namespace Delvemark::App
