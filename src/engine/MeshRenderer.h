#pragma once

#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/MeshData.h"

namespace Engine {

// Draws one mesh with one material per sub-mesh (sub-mesh i with material i;
// sub-meshes past the end of the list are not drawn), placed by its object's
// transform. Plain data: the GL back end observes the mesh and materials it
// points at and re-uploads the mesh when its revision moves. Copies (and
// Instantiate) share the mesh and the materials, as templates expect.
class MeshRenderer : public CloneableComponent<MeshRenderer> {
public:
    std::shared_ptr<Mesh> mesh;
    std::vector<std::shared_ptr<Material>> materials;
    // Drawn over the frame in pixels (x right, y down from the top left)
    // instead of in the world: overlays and other screen-space pictures.
    bool screenSpace = false;

    // Gives the renderer its own copies of its materials, so that changing a
    // property (a chunk's fade-in opacity) leaves other renderers alone.
    void MakeMaterialsUnique();

    // A pointer to a mesh owned elsewhere (a chunk section keeps its meshes
    // by value), for `mesh`. The owner keeps the mesh alive for as long as
    // any renderer holds the pointer; the back end forgets its copy once the
    // last holder lets go.
    static std::shared_ptr<Mesh> Borrow(Mesh& owned);

    // The renderers on active objects that are enabled, in the order they
    // were enabled (main thread).
    static const std::vector<MeshRenderer*>& Enabled();

    void OnEnable() override;
    void OnDisable() override;
};

// One renderer placed in the world for a frame.
struct DrawItem {
    const MeshRenderer* renderer = nullptr;
    glm::mat4 localToWorld{1.0f};
};

}  // namespace Engine
