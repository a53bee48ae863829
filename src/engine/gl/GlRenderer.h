#pragma once

#include <memory>
#include <vector>

#include "engine/Renderer.h"
#include "engine/gl/RenderPass.h"

namespace Engine {

namespace Gl {
class GlUiPass;
}

// Draws into the current OpenGL 3.3 context: clears to the camera's sky
// colour, runs the render passes, and draws the UI canvases over it all
// (also when there is no camera). Create it after the window.
class GlRenderer final : public Renderer {
public:
    GlRenderer();
    ~GlRenderer() override;

    void AddPass(std::unique_ptr<RenderPass> pass) { passes.push_back(std::move(pass)); }
    void RenderFrame(const Camera* camera, int width, int height) override;
    // Reads the frame just drawn from the back buffer (before the swap).
    Image ReadPixels() override;

    Gl::GlUiPass& UiPass() { return *uiPass; }

private:
    std::vector<std::unique_ptr<RenderPass>> passes;
    std::unique_ptr<Gl::GlUiPass> uiPass;
    int lastWidth = 0;
    int lastHeight = 0;
};

}  // namespace Engine
