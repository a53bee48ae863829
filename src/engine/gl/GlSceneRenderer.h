#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/CameraView.h"
#include "engine/MeshRenderer.h"
#include "engine/gl/GlChunkMaterials.h"
#include "engine/gl/GlMeshCache.h"
#include "engine/gl/GlShaders.h"
#include "engine/gl/GlTextures.h"

namespace Engine::Gl {

struct RenderStats {
    size_t renderers = 0;
    size_t culled = 0;
    size_t drawCalls = 0;
    size_t triangles = 0;
};

// Draws a frame of mesh renderers into the current framebuffer: clears to the
// sky colour, draws the render queues in order (opaque front to back by
// material, blended back to front), fogs distant geometry into the sky and
// skips renderers outside the view. Needs a current GL 3.3 core (or GLES 3)
// context for its whole life.
class GlSceneRenderer {
public:
    explicit GlSceneRenderer(GlslDialect dialect = GlslDialect::Desktop330);

    void Render(const CameraView& camera, const RenderSettings& settings,
                std::span<const DrawItem> items, int viewportWidth, int viewportHeight);
    // Draws into the frame as it is (no clear, no viewport change) with the
    // given matrices; the fog takes the settings' sky colour.
    void Draw(const glm::mat4& view, const glm::mat4& projection, const RenderSettings& settings,
              std::span<const DrawItem> items);
    // Screen-space meshes (the overlay) drawn over the frame with pixel
    // coordinates, y down from the top-left corner.
    void RenderScreenSpace(const MeshRenderer& renderer, int viewportWidth, int viewportHeight);
    // Frees GL copies of meshes and textures the game no longer holds.
    void CollectUnused();

    const RenderStats& LastStats() const { return stats; }
    GlMeshCache& Meshes() { return meshes; }
    GlTextures& Textures() { return textures; }
    GlShaders& Shaders() { return shaders; }

private:
    struct DrawCall {
        int queue = 0;
        float distance = 0.0f;
        const Material* material = nullptr;
        const GlMesh* mesh = nullptr;
        size_t subMesh = 0;
        const glm::mat4* model = nullptr;
    };

    GlShaders shaders;
    GlTextures textures;
    GlMeshCache meshes;
    GlChunkMaterials materials;
    std::vector<DrawCall> calls;
    RenderStats stats;
};

// Whether a model-space box can be seen through the given clip transform
// (projection * view * model): false only when all eight corners lie outside
// one clip plane.
bool BoxMayBeVisible(const glm::mat4& clipFromModel, const glm::vec3& boundsMin,
                     const glm::vec3& boundsMax);

}  // namespace Engine::Gl
