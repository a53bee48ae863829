#pragma once

#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/Material.h"
#include "engine/MeshData.h"

namespace Engine {

// Draws one mesh with one material per sub-mesh (sub-mesh i with material i;
// sub-meshes past the end of the list are not drawn). Plain data: the GL back
// end observes the mesh and materials it points at.
class MeshRenderer {
public:
    std::shared_ptr<const Mesh> mesh;
    std::vector<std::shared_ptr<Material>> materials;
    bool enabled = true;

    // Gives the renderer its own copies of its materials, so that changing a
    // property (a chunk's fade-in opacity) leaves other renderers alone.
    void MakeMaterialsUnique();
};

// One renderer placed in the world for a frame.
struct DrawItem {
    const MeshRenderer* renderer = nullptr;
    glm::mat4 localToWorld{1.0f};
};

}  // namespace Engine
