#pragma once

#include <cstddef>

#include "engine/Color.h"
#include "engine/Image.h"
#include "engine/Renderer.h"

namespace Engine {

// Renders without a GPU: the frame is the camera's sky colour, which is what
// the GL renderer shows of an empty scene. Enough for headless screenshots.
// UI canvases are not drawn; their layout and hit tests need no renderer.
// Meshes are taken as the GL renderer takes them (every enabled renderer's
// mesh each frame), so a mesh that does not keep its data lets it go here
// too and headless runs hold the memory a window does.
class HeadlessRenderer final : public Renderer {
public:
    HeadlessRenderer(int width = 1280, int height = 720) : frameWidth(width), frameHeight(height) {}

    void RenderFrame(const Camera* camera, int width, int height) override;
    Image ReadPixels() override;
    int width() const override { return frameWidth; }
    int height() const override { return frameHeight; }
    int FramesRendered() const { return framesRendered; }
    // The renderers with something to draw in the last frame: what a window
    // would have drawn.
    size_t RenderersDrawn() const { return renderersDrawn; }

private:
    void TakeMeshes();

    int frameWidth;
    int frameHeight;
    int framesRendered = 0;
    size_t renderersDrawn = 0;
    // The last frame, kept as what fills it: painting every pixel of every
    // frame costs a walk more than anything else here, and only a
    // screenshot looks at them.
    int lastWidth = 0;
    int lastHeight = 0;
    Color lastClear{0.0f, 0.0f, 0.0f, 1.0f};
};

}  // namespace Engine
