/*
 * Draws a frame by clearing the framebuffer, running the passes in the order they were added, and
 * then the UI pass. One FrameContext carries the camera, size and matrices to them all.
 * RenderFrame also remembers its size, which ReadPixels uses to copy the picture back, so a read
 * has to follow a frame.
 */
#include "engine/gl/GlRenderer.h"

#include <epoxy/gl.h>

#include "engine/Camera.h"
#include "engine/gl/GlUiPass.h"

namespace Engine {

GlRenderer::GlRenderer() : uiPass(std::make_unique<Gl::GlUiPass>()) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
}

GlRenderer::~GlRenderer() = default;

void GlRenderer::RenderFrame(const Camera* camera, int width, int height) {
    lastWidth = width;
    lastHeight = height;
    glViewport(0, 0, width, height);
    const Color sky = camera ? camera->backgroundColor : Color(0.0f, 0.0f, 0.0f, 1.0f);
    glClearColor(sky.r, sky.g, sky.b, 1.0f);
    // glClear obeys the depth mask; if a pass had left it off, last frame's depth would remain.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    FrameContext frame;
    frame.camera = camera;
    frame.width = width;
    frame.height = height;
    if (camera) {
        frame.view = camera->ViewMatrix();
        // A zero height falls back to a square aspect instead of dividing by zero.
        frame.projection =
            camera->ProjectionMatrix(height > 0 ? static_cast<float>(width) / height : 1.0f);
        for (const auto& pass : passes) {
            pass->Render(frame);
        }
    }
    uiPass->Render(frame);
}

Image GlRenderer::ReadPixels() {
    Image image;
    // Before the first frame, or after one without area, the image stays empty.
    if (lastWidth <= 0 || lastHeight <= 0) {
        return image;
    }
    image.width = lastWidth;
    image.height = lastHeight;
    image.pixels.resize(static_cast<size_t>(lastWidth) * lastHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, lastWidth, lastHeight, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    // OpenGL's rows run bottom to top.
    image.FlipVertically();
    return image;
}

}  // namespace Engine
