#pragma once

#include <vector>

#include "engine/MeshRenderer.h"
#include "engine/gl/GlSceneRenderer.h"
#include "engine/gl/RenderPass.h"

namespace Engine::Gl {

// The window's main pass: every enabled mesh renderer of the running scene,
// drawn from the main camera with the current render settings (fog in the
// camera's sky colour), then the screen-space renderers over the picture.
class GlWorldPass final : public RenderPass {
public:
    void Render(const FrameContext& frame) override;

    GlSceneRenderer& SceneRenderer() { return renderer; }

private:
    // Freed GL copies are looked for every few seconds, not every frame.
    static constexpr int FramesBetweenCollections = 300;

    GlSceneRenderer renderer;
    std::vector<DrawItem> items;
    std::vector<const MeshRenderer*> overlays;
    bool prepared = false;
    bool errorReported = false;
    int framesSinceCollection = 0;
};

}  // namespace Engine::Gl
