#pragma once

#include <memory>
#include <vector>

#include "engine/Renderer.h"
#include "engine/gl/RenderPass.h"

namespace Engine {

// Draws into the current OpenGL 3.3 context: clears to the camera's sky
// colour, then runs the render passes. Create it after the window.
class GlRenderer final : public Renderer {
public:
    GlRenderer();

    void AddPass(std::unique_ptr<RenderPass> pass) { passes.push_back(std::move(pass)); }
    void RenderFrame(const Camera* camera, int width, int height) override;
    // Reads the frame just drawn from the back buffer (before the swap).
    Image ReadPixels() override;

private:
    std::vector<std::unique_ptr<RenderPass>> passes;
    int lastWidth = 0;
    int lastHeight = 0;
};

}  // namespace Engine
