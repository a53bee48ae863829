#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/MeshData.h"
#include "engine/MeshRenderer.h"

namespace Delvemark::App {

// The drawn side of one chunk: a scene object at the chunk's origin with one
// mesh renderer per section, each drawing that section's render mesh (owned
// by the chunk's scene side) with the chunk materials. While the chunk fades
// in, slot 0 shows the chunk's own copy of the fading twin (slot 1) at the
// fade's opacity; afterwards the shared opaque material returns. Main thread.
class ChunkSectionRenderers {
public:
    ChunkSectionRenderers(const std::string& name, glm::vec3 origin,
                          const std::vector<Engine::Mesh*>& sectionMeshes,
                          const std::vector<std::shared_ptr<Engine::Material>>& chunkMaterials);
    ~ChunkSectionRenderers();
    ChunkSectionRenderers(const ChunkSectionRenderers&) = delete;
    ChunkSectionRenderers& operator=(const ChunkSectionRenderers&) = delete;

    // Slot 0 drawn by the fading twin at this opacity (0 hidden, 1 whole).
    void ShowFading(float opacity);
    // The fade is over: the shared opaque material is back in slot 0.
    void ShowOpaque();
    bool IsFading() const { return fading; }

    Engine::GameObject& Object() const { return *object; }
    const std::vector<Engine::MeshRenderer*>& Renderers() const { return renderers; }

private:
    void SetSlotZero(const std::shared_ptr<Engine::Material>& material);

    Engine::GameObject* object = nullptr;
    // The scene may go first (quitting); then there is nothing left to destroy.
    std::weak_ptr<Engine::GameObject> objectAlive;
    std::vector<Engine::MeshRenderer*> renderers;
    std::shared_ptr<Engine::Material> opaque;
    std::shared_ptr<Engine::Material> fadingCopy;
    bool fading = false;
};

}  // namespace Delvemark::App
